// The three text pages: two strings of 8 characters ("2 строки"), the
// running line ("Бегущая строка") and the 256-byte array ("Массив 256 байт").
#pragma once

#include <QWidget>

#include "project/tables.h"

namespace lcd {
class Workspace;
}

class QLabel;
class TButton;
class TEdit;
class TMemo;

// TabSheet1: two strings and their codes, both ways.
class TwoLinePage : public QWidget {
  Q_OBJECT

 public:
  explicit TwoLinePage(QWidget* parent = nullptr);

  void Button1Click();  // texts to codes: the TBL_STR2 listing and the code lists
  void Button3Click();  // code lists back to texts
  // The listing and the code lists of what the page shows, as the build
  // writes them, and the fields coloured by them; or none of it, as at
  // start-up.
  void ShowTable();
  void ClearTable();

  // Start-up steps, in the order the window runs them.
  void ShowStartTexts();  // " ВВЕДИТЕ" and " ТЕКСТ !"
  void BlankCodeFields();
  void ClearListing();

  // Where the page's table is written from: the window's workspace, which
  // hears of every change of the fields through TextsChanged.
  void SetWorkspace(const lcd::Workspace* workspace) { workspace_ = workspace; }
  void AnnounceTexts();  // emits TextsChanged with what the fields hold
  std::vector<std::string> Texts() const;
  void SetTexts(const std::vector<std::string>& texts);
  // What the plan of user characters could not place, as the text fields'
  // tooltip; empty for none.
  void ShowPlanNote(const QString& note);

 signals:
  void TextsChanged(const QString& first, const QString& second);
  void TableWritten();  // a conversion wrote the page's table

 private:
  const lcd::Workspace* workspace_ = nullptr;
  QLabel* Label1;
  QLabel* Label3;
  TEdit* Edit1;
  TEdit* Edit3;
  TButton* Button3;
  TButton* Button1;
  TEdit* Edit2;
  TEdit* Edit4;
  TMemo* Memo3;
};

// TabSheet5: two strings of 40 characters as the TBL_RUNSTR listing.
class RunningLinePage : public QWidget {
  Q_OBJECT

 public:
  explicit RunningLinePage(QWidget* parent = nullptr);

  void Button2Click();  // the TBL_RUNSTR listing; colours both input fields
  void ShowTable();
  void ClearTable();
  void Edit5Change();  // counter Label2
  void Edit6Change();  // counter Label4

  void BlankCounters();   // "Символов: " without a number
  void ShowStartTexts();  // the forty-character start text in both fields
  void ClearListing();

  void SetWorkspace(const lcd::Workspace* workspace) { workspace_ = workspace; }
  void AnnounceTexts();
  std::vector<std::string> Texts() const;
  void SetTexts(const std::vector<std::string>& texts);
  void ShowPlanNote(const QString& note);

 signals:
  void TextsChanged(const QString& first, const QString& second);
  void TableWritten();

 private:
  const lcd::Workspace* workspace_ = nullptr;
  TEdit* Edit5;
  QLabel* Label2;
  TEdit* Edit6;
  QLabel* Label4;
  TButton* Button2;
  TMemo* Memo1;
};

// TabSheet6: one text of any length as the 256-byte array.
class ArrayPage : public QWidget {
  Q_OBJECT

 public:
  explicit ArrayPage(QWidget* parent = nullptr);

  void Button4Click();  // the array listing; colours Edit7
  void ShowTable();
  void ClearTable();
  void Edit7Change();  // counter Label5

  void ShowStartText();
  void ClearListing();

  void SetWorkspace(const lcd::Workspace* workspace) { workspace_ = workspace; }
  void AnnounceText();
  std::string Text() const;
  void SetText(const std::string& text);
  void ShowPlanNote(const QString& note);

 signals:
  void TextChanged(const QString& text);
  void TableWritten();

 private:
  const lcd::Workspace* workspace_ = nullptr;
  TEdit* Edit7;
  TButton* Button4;
  QLabel* Label5;
  TMemo* Memo2;
};
