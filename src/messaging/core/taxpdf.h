#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The payment forms printed from the national (HomeTax) and the local (WeTax) tax portals, read
// from their text (one entry per text line, in content order), and how a read form fills the
// notice row of its taxpayer. No widgets and no processes.
namespace tdx::notice {

class NoticeModel;

// The lines of a read form.
enum NoticeLine {
    keyLine = 0,    // taxpayer key: business number, birth date or local taxpayer number
    amountLine,     // amount due
    paymentNoLine,  // electronic payment number
    accountLine1,   // payment accounts 1–4 on lines 3–6
    nameLine = 7,   // taxpayer name (local forms only)
    noticeLines = 8 // a read form has exactly these
};

// What a reader made of one text.
struct FormRead {
    QStringList notice;        // noticeLines lines, or empty: not a form of the reader's kind
    QString failure;           // set when the form broke off before a line the reader needs
    bool accountError = false; // a national account line could not be split; reading stopped
};

// The local-tax form: the text must hold "지방세입".
FormRead get_wetax(const QStringList &lines);
// The national-tax form: the first line must hold "국세징수법 시행규칙".
FormRead get_hometax(const QStringList &lines);

// Adds every "<bank> <account>" pair of a line to pairs.
void set_bank(const QString &line, QStringList &pairs);
// The pieces of a national account line, cut before and after every bank name.
QStringList accountPieces(const QString &line);

// The business-number check of a line: the 10 digits when they pass the check digit, an empty
// text when the line has no digits or 10 that fail, nothing when it has 1–9 digits.
std::optional<QString> businessNumber(const QString &line);

// The visible list row a taxpayer key belongs to, or -1 when the key is empty, names no row or
// names more than one. A 10-digit key is a whole business number; a 6-digit key (a birth date)
// is compared with the first 6 digits of the resident numbers of individuals only; a 13-digit key
// is a whole corporate or resident number; a masked one ("800101-1******") its visible digits.
int matchRow(const class NoticeList &list, const QString &key);

// Fills the row of a read form (amount, payment number, accounts 1–4) through the model, or
// appends "<name>(<key>)  파일명: <file>" and CR LF to the mismatch report. False when not filled.
bool set_list_update(NoticeModel &model, const QStringList &notice, const QString &fileName,
                     QString &report);

} // namespace tdx::notice
