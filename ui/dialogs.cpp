#include "ui/dialogs.h"

#include <QAbstractButton>
#include <QFileDialog>

namespace {

class System : public Dialogs {
 public:
  QString OpenFileName(QWidget* parent, const QString& title, const QString& folder,
                       const QString& filter) override {
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
  }
  QString SaveFileName(QWidget* parent, const QString& title, const QString& suggested,
                       const QString& filter) override {
    return QFileDialog::getSaveFileName(parent, title, suggested, filter);
  }
  QMessageBox::StandardButton Ask(QWidget* parent, const QString& title, const QString& text,
                                  QMessageBox::StandardButtons buttons,
                                  QMessageBox::StandardButton default_button) override {
    QMessageBox box(QMessageBox::Question, title, text, buttons, parent);
    box.setDefaultButton(default_button);
    // The buttons in the program's own words.
    const std::pair<QMessageBox::StandardButton, const char*> words[] = {
        {QMessageBox::Save, "Сохранить"},
        {QMessageBox::Discard, "Не сохранять"},
        {QMessageBox::Cancel, "Отмена"},
        {QMessageBox::Yes, "Перезаписать"},
        {QMessageBox::SaveAll, "Сохранить как…"}};
    for (const auto& [button, word] : words) {
      if (QAbstractButton* shown = box.button(button)) shown->setText(QString::fromUtf8(word));
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
  }
  void Tell(QWidget* parent, QMessageBox::Icon icon, const QString& title,
            const QString& text) override {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
  }
};

}  // namespace

Dialogs& SystemDialogs() {
  static System dialogs;
  return dialogs;
}
