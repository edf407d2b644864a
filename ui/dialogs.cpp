#include "ui/dialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QShortcut>

#include "ui/recording_pins.h"

namespace {

// Takes from Qt's own file dialog what changes files: the Delete key of its
// views, renaming by F2, moving files by dragging them onto a folder, and
// the context menu's Rename and Delete. What is left of the menu: showing
// hidden files, and a new folder where the dialog may make one.
void KeepFilesAsTheyAre(QFileDialog& dialog) {
  for (const char* name : {"listView", "treeView"}) {
    auto* view = dialog.findChild<QAbstractItemView*>(name);
    if (view == nullptr) continue;
    for (QShortcut* shortcut : view->findChildren<QShortcut*>()) delete shortcut;
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setDragDropMode(QAbstractItemView::NoDragDrop);
    view->setDragEnabled(false);
    view->setAcceptDrops(false);
    view->viewport()->setAcceptDrops(false);
    QObject::disconnect(view, &QWidget::customContextMenuRequested, nullptr, nullptr);
    QObject::connect(view, &QWidget::customContextMenuRequested, &dialog,
                     [&dialog, view](const QPoint& at) {
                       auto* menu = new QMenu(view);
                       menu->setAttribute(Qt::WA_DeleteOnClose);
                       if (auto* hidden = dialog.findChild<QAction*>("qt_show_hidden_action")) {
                         menu->addAction(hidden);
                       }
                       auto* folder = dialog.findChild<QAction*>("qt_new_folder_action");
                       if (folder != nullptr && !dialog.testOption(QFileDialog::ReadOnly)) {
                         folder->setEnabled(true);
                         menu->addAction(folder);
                       }
                       menu->popup(view->viewport()->mapToGlobal(at));
                     });
  }
}

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const QString& title,
                                            const QString& folder, const QString& filter,
                                            QFileDialog::AcceptMode mode) {
  auto dialog = std::make_unique<QFileDialog>(parent, title, folder, filter);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(mode);
  if (mode == QFileDialog::AcceptOpen) {
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::ReadOnly);
  }
  KeepFilesAsTheyAre(*dialog);
  return dialog;
}

QString Chosen(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

class System : public Dialogs {
 public:
  QString OpenFileName(QWidget* parent, const QString& title, const QString& folder,
                       const QString& filter) override {
    return Chosen(*MakeOpenDialog(parent, title, folder, filter));
  }
  QString SaveFileName(QWidget* parent, const QString& title, const QString& suggested,
                       const QString& filter) override {
    return Chosen(*MakeSaveDialog(parent, title, suggested, filter));
  }
  QMessageBox::StandardButton Ask(QWidget* parent, const QString& title, const QString& text,
                                  QMessageBox::StandardButtons buttons,
                                  QMessageBox::StandardButton default_button) override {
    return static_cast<QMessageBox::StandardButton>(
        MakeQuestion(parent, title, text, buttons, default_button)->exec());
  }
  void Tell(QWidget* parent, QMessageBox::Icon icon, const QString& title,
            const QString& text) override {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
  }
  bool AskPins(QWidget* parent, const QString& file, TrafficPins& pins) override {
    PinsDialog dialog(parent, file, pins);
    if (dialog.exec() != QDialog::Accepted) return false;
    pins = dialog.Pins();
    return true;
  }
};

}  // namespace

Dialogs& SystemDialogs() {
  static System dialogs;
  return dialogs;
}

std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget* parent, const QString& title,
                                            const QString& folder, const QString& filter) {
  return MakeFileDialog(parent, title, folder, filter, QFileDialog::AcceptOpen);
}

std::unique_ptr<QFileDialog> MakeSaveDialog(QWidget* parent, const QString& title,
                                            const QString& suggested, const QString& filter) {
  // As the toolkit's getSaveFileName takes it: the folder, and the name in it.
  const QFileInfo file(suggested);
  auto dialog = MakeFileDialog(parent, title, suggested.contains('/') ? file.absolutePath() : "",
                               filter, QFileDialog::AcceptSave);
  dialog->selectFile(file.fileName());
  dialog->setDefaultSuffix("toml");
  return dialog;
}

std::unique_ptr<QMessageBox> MakeQuestion(QWidget* parent, const QString& title,
                                          const QString& text, QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton default_button) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Question, title, text, buttons, parent);
  box->setDefaultButton(default_button);
  const std::pair<QMessageBox::StandardButton, const char*> words[] = {
      {QMessageBox::Save, "&Сохранить"},         {QMessageBox::Discard, "&Не сохранять"},
      {QMessageBox::Cancel, "&Отмена"},          {QMessageBox::Yes, "&Перезаписать"},
      {QMessageBox::SaveAll, "Сохранить &как…"}, {QMessageBox::Apply, "Записать &целиком"}};
  for (const auto& [button, word] : words) {
    if (QAbstractButton* shown = box->button(button)) shown->setText(QString::fromUtf8(word));
  }
  return box;
}
