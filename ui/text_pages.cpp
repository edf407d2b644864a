#include "ui/text_pages.h"

#include <QLabel>
#include <QPalette>

#include "codes/decode.h"
#include "codes/listing.h"
#include "project/workspace.h"
#include "ui/widgets.h"

namespace {

constexpr int kTwoLineLength = 8;
constexpr int kRunningLineLength = 40;

const char* const kRunningLineStart = "Введите исходный текст, из 40 символов !";
const char* const kArrayStart = "01234567890QWERTYUIASDFGHJKZXCVBNM";
const QString kCounter = "Символов: ";
const QString kTotalCounter = "Всего символов: ";

std::string Utf8(const QLineEdit* edit) {
  return edit->text().toStdString();
}

// The texts in the fields, in order, each cut to its field's limit; a field
// without one is emptied.
void ShowTexts(std::initializer_list<TEdit*> fields, const std::vector<std::string>& texts) {
  std::size_t i = 0;
  for (TEdit* field : fields) {
    QString text = i < texts.size() ? QString::fromStdString(texts[i]) : QString();
    if (field->CharacterLimit() >= 0) text = FirstCharacters(text, field->CharacterLimit());
    field->setText(text);
    ++i;
  }
}

// Replaces a field's text as one step that ctrl+z takes back.
void ReplaceUndoably(QLineEdit* field, const QString& text) {
  if (field->text() == text) return;
  field->selectAll();
  field->insert(text);
}

}  // namespace

TwoLinePage::TwoLinePage(QWidget* parent) : QWidget(parent) {
  setObjectName("TabSheet1");
  Label1 = MakeLabel(this, "Label1",
                     "Пребразование строки символов в последовательность кодов и обратно", 46, 12,
                     375, 13, Qt::AlignHCenter);
  Label3 = MakeLabel(this, "Label3", "последовательность кодов (dec)", 174, 33, 166, 13,
                     Qt::AlignHCenter);
  Edit1 = MakeEdit(this, "Edit1", {14, 49, 89, 26}, CourierNew(16));
  Edit3 = MakeEdit(this, "Edit3", {14, 80, 89, 26}, CourierNew(16));
  Edit1->SetCharacterLimit(kTwoLineLength);
  Edit3->SetCharacterLimit(kTwoLineLength);
  Button3 = MakeButton(this, "Button3", "<<", {110, 49, 25, 57});
  Button1 = MakeButton(this, "Button1", ">>", {142, 49, 25, 57});
  Button3->setCursor(Qt::PointingHandCursor);
  Button1->setCursor(Qt::PointingHandCursor);
  Edit2 = MakeEdit(this, "Edit2", {174, 49, 433, 26}, CourierNew(16));
  Edit4 = MakeEdit(this, "Edit4", {174, 80, 433, 26}, CourierNew(16));
  for (QLineEdit* code_field : {Edit2, Edit4}) {
    QPalette palette = code_field->palette();
    palette.setColor(QPalette::Text, Qt::black);
    code_field->setPalette(palette);
  }
  Memo3 = MakeMemo(this, "Memo3", {13, 117, 592, 131}, CourierNew(16), false);
  // The texts first, then the buttons, then the code lists.
  SetTabOrder({Edit1, Edit3, Button1, Button3, Edit2, Edit4, Memo3});

  connect(Button1, &QPushButton::clicked, this, &TwoLinePage::Button1Click);
  connect(Button3, &QPushButton::clicked, this, &TwoLinePage::Button3Click);
  connect(Edit1, &QLineEdit::textChanged, this, &TwoLinePage::AnnounceTexts);
  connect(Edit3, &QLineEdit::textChanged, this, &TwoLinePage::AnnounceTexts);
  // Return in a text field converts, as >> does.
  connect(Edit1, &QLineEdit::returnPressed, this, &TwoLinePage::Button1Click);
  connect(Edit3, &QLineEdit::returnPressed, this, &TwoLinePage::Button1Click);
}

std::vector<std::string> TwoLinePage::Texts() const {
  return {Utf8(Edit1), Utf8(Edit3)};
}

void TwoLinePage::SetTexts(const std::vector<std::string>& texts) {
  ShowTexts({Edit1, Edit3}, texts);
}

void TwoLinePage::ShowPlanNote(const QString& note) {
  Edit1->setToolTip(note);
  Edit3->setToolTip(note);
}

void TwoLinePage::AnnounceTexts() {
  emit TextsChanged(Edit1->text(), Edit3->text());
}

void TwoLinePage::ShowStartTexts() {
  Edit1->setText(" ВВЕДИТЕ");
  Edit3->setText(" ТЕКСТ !");
}

void TwoLinePage::BlankCodeFields() {
  Edit2->setText(" ");
  Edit4->setText(" ");
}

void TwoLinePage::ClearListing() {
  Memo3->clear();
}

// Each conversion resets its fields' backgrounds and then colours them by the
// new statuses; as nothing is painted in between, each field is given its
// final colour once.

void TwoLinePage::Button1Click() {
  ShowTable();
  emit TableWritten();
}

void TwoLinePage::ShowTable() {
  Edit2->clear();
  Edit4->clear();
  const lcd::WrittenTable listing = workspace_->WritePage(lcd::TableKind::TwoLine);
  ShowListing(Memo3, listing.text, WrapsListings(*workspace_));
  Edit2->setText(QString::fromStdString(listing.codeLists[0]));
  Edit4->setText(QString::fromStdString(listing.codeLists[1]));
  SetFieldStatus(Edit2, listing.statuses[0]);
  SetFieldStatus(Edit4, listing.statuses[1]);
}

void TwoLinePage::ClearTable() {
  ClearListing();
  BlankCodeFields();
  SetFieldStatus(Edit2, lcd::FieldStatus::Normal);
  SetFieldStatus(Edit4, lcd::FieldStatus::Normal);
}

void TwoLinePage::Button3Click() {
  for (auto [codes, text] : {std::pair{Edit2, Edit1}, std::pair{Edit4, Edit3}}) {
    const lcd::DecodedText decoded =
        lcd::CodesToText(Utf8(codes), kTwoLineLength, Utf8(text), workspace_->Text());
    SetFieldStatus(codes, decoded.status);
    if (decoded.count == 0) continue;  // no codes: the text stays
    ReplaceUndoably(text, FirstCharacters(QString::fromStdString(decoded.text), kTwoLineLength));
  }
}

RunningLinePage::RunningLinePage(QWidget* parent) : QWidget(parent) {
  setObjectName("TabSheet5");
  Edit5 = MakeEdit(this, "Edit5", {20, 12, 450, 26}, CourierNew(16));
  Edit6 = MakeEdit(this, "Edit6", {20, 44, 450, 26}, CourierNew(16));
  Edit5->SetCharacterLimit(kRunningLineLength);
  Edit6->SetCharacterLimit(kRunningLineLength);
  Label2 = MakeLabel(this, "Label2", "Символов: 40", 484, 12, 32, 13);
  Label4 = MakeLabel(this, "Label4", "Символов: 40", 484, 44, 32, 13);
  Button2 = MakeButton(this, "Button2", "\\/  Конвертировать", {194, 76, 121, 25});
  Memo1 = MakeMemo(this, "Memo1", {14, 111, 578, 137}, CourierNew(15), true);
  SetTabOrder({Edit5, Edit6, Button2, Memo1});

  connect(Edit5, &QLineEdit::textChanged, this, &RunningLinePage::Edit5Change);
  connect(Edit6, &QLineEdit::textChanged, this, &RunningLinePage::Edit6Change);
  connect(Button2, &QPushButton::clicked, this, &RunningLinePage::Button2Click);
  connect(Edit5, &QLineEdit::textChanged, this, &RunningLinePage::AnnounceTexts);
  connect(Edit6, &QLineEdit::textChanged, this, &RunningLinePage::AnnounceTexts);
  connect(Edit5, &QLineEdit::returnPressed, this, &RunningLinePage::Button2Click);
  connect(Edit6, &QLineEdit::returnPressed, this, &RunningLinePage::Button2Click);
}

std::vector<std::string> RunningLinePage::Texts() const {
  return {Utf8(Edit5), Utf8(Edit6)};
}

void RunningLinePage::SetTexts(const std::vector<std::string>& texts) {
  ShowTexts({Edit5, Edit6}, texts);
}

void RunningLinePage::ShowPlanNote(const QString& note) {
  Edit5->setToolTip(note);
  Edit6->setToolTip(note);
}

void RunningLinePage::AnnounceTexts() {
  emit TextsChanged(Edit5->text(), Edit6->text());
}

void RunningLinePage::BlankCounters() {
  Label2->setText(kCounter);
  Label4->setText(kCounter);
}

void RunningLinePage::ShowStartTexts() {
  Edit5->setText(kRunningLineStart);
  Edit6->setText(kRunningLineStart);
}

void RunningLinePage::ClearListing() {
  Memo1->clear();
}

void RunningLinePage::Edit5Change() {
  ShowCharacterCount(Label2, kCounter, Edit5->text());
}

void RunningLinePage::Edit6Change() {
  ShowCharacterCount(Label4, kCounter, Edit6->text());
}

void RunningLinePage::Button2Click() {
  ShowTable();
  emit TableWritten();
}

void RunningLinePage::ShowTable() {
  const lcd::WrittenTable listing = workspace_->WritePage(lcd::TableKind::RunningLine);
  ShowListing(Memo1, listing.text, WrapsListings(*workspace_));
  SetFieldStatus(Edit5, listing.statuses[0]);
  SetFieldStatus(Edit6, listing.statuses[1]);
}

void RunningLinePage::ClearTable() {
  ClearListing();
  SetFieldStatus(Edit5, lcd::FieldStatus::Normal);
  SetFieldStatus(Edit6, lcd::FieldStatus::Normal);
}

ArrayPage::ArrayPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TabSheet6");
  Edit7 = MakeEdit(this, "Edit7", {13, 13, 579, 25}, CourierNew(15));  // no limit
  Button4 = MakeButton(this, "Button4", "\\/ Конвертировать", {182, 46, 137, 26});
  Label5 = MakeLabel(this, "Label5", "Всего символов: 26", 338, 52, 101, 13);
  Memo2 = MakeMemo(this, "Memo2", {13, 85, 579, 163}, CourierNew(15), true);
  SetTabOrder({Edit7, Memo2, Button4});

  connect(Edit7, &QLineEdit::textChanged, this, &ArrayPage::Edit7Change);
  connect(Button4, &QPushButton::clicked, this, &ArrayPage::Button4Click);
  connect(Edit7, &QLineEdit::textChanged, this, &ArrayPage::AnnounceText);
  connect(Edit7, &QLineEdit::returnPressed, this, &ArrayPage::Button4Click);
}

std::string ArrayPage::Text() const {
  return Utf8(Edit7);
}

void ArrayPage::SetText(const std::string& text) {
  Edit7->setText(QString::fromStdString(text));
}

void ArrayPage::ShowPlanNote(const QString& note) {
  Edit7->setToolTip(note);
}

void ArrayPage::AnnounceText() {
  emit TextChanged(Edit7->text());
}

void ArrayPage::ShowStartText() {
  Edit7->setText(kArrayStart);
}

void ArrayPage::ClearListing() {
  Memo2->clear();
}

void ArrayPage::Edit7Change() {
  ShowCharacterCount(Label5, kTotalCounter, Edit7->text());
}

void ArrayPage::Button4Click() {
  ShowTable();
  emit TableWritten();
}

void ArrayPage::ShowTable() {
  const lcd::WrittenTable listing = workspace_->WritePage(lcd::TableKind::Array);
  ShowListing(Memo2, listing.text, WrapsListings(*workspace_));
  SetFieldStatus(Edit7, listing.statuses[0]);
}

void ArrayPage::ClearTable() {
  ClearListing();
  SetFieldStatus(Edit7, lcd::FieldStatus::Normal);
}
