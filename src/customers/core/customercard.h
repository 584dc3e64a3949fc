#pragma once

#include <QList>
#include <QMap>
#include <QString>

namespace tdx {

struct AppContext;

namespace card {

// How the card shows what the service holds, and how it sends back what the card shows.
// A business registration number of 10 characters as 3-2-5 with dashes; anything else unchanged.
QString comNumShown(const QString &stored);
// A corporate or resident number trimmed; six characters get "-*******" after them.
QString corNumShown(const QString &stored);
// "%2B" back into "+", trimmed (the memo and the Hometax password).
QString plusShown(const QString &stored);
// Every "-" and "*" removed (a masked number goes back as its visible digits).
QString corNumSent(const QString &shown);
// Line breaks as "<enter>", one line.
QString memoSent(const QString &shown);
// The homepage board password the field starts with.
inline const QString kDefaultPassword = QStringLiteral("0000");

} // namespace card

// The staff member a customer can be assigned to ("myemp").
struct StaffMember {
    QString name;   // "u_name"
    QString number; // "u_num"
    QString mobile; // "u_hp"
};

// What the card's fields hold, in display form: the text fields by their service names (phones
// with dashes, the business number with dashes, the corporate number possibly masked, the memo
// with its line breaks), the kind and the staff member as list positions, the status, and the
// homepage board password with whether the user typed it.
struct CardForm {
    QString customer = QStringLiteral("0"); // "m_num"; "0" for a new customer
    QMap<QString, QString> text;
    int kind = 1;   // "m_gubun": 0 법인, 1 개인
    int staff = -1; // position in the staff list, −1: "선택하세요"
    bool inUse = true;
    QString password = card::kDefaultPassword;
    bool passwordTyped = false;

    QString field(const QString &name) const { return text.value(name); }
};

// The customer card without its window: the staff list, loading a customer, checking and saving
// the form. Messages go through the prompter with the card's captions.
class CustomerCard {
public:
    // The text fields of the form, as the service names them.
    static const QStringList &textFields();
    // The six phone fields: shown with dashes, sent without.
    static const QStringList &phoneFields();

    explicit CustomerCard(AppContext &ctx);

    // "myemp" into the staff list.
    void loadStaff();
    const QList<StaffMember> &staff() const { return m_staff; }

    // The form for an existing customer ("select_customer"; an answer that is not exactly one
    // record leaves the form empty but for the number), or for a new one with a phone number.
    CardForm load(const QString &customer);
    CardForm blank(const QString &phone) const;

    enum class Saved { Complete, Duplicate, Invalid, Cancelled, Refused, Failed };
    // Checks, asks, sends "insert_customer" or "update_customer" and tells the answer.
    // Invalid names the field that wants the user's attention in `focus`.
    Saved save(const CardForm &form, QString *focus = nullptr);
    // The request's fields in sending order (without "pKind").
    QList<QPair<QString, QString>> saveFields(const CardForm &form) const;

private:
    AppContext &m_ctx;
    QList<StaffMember> m_staff;
};

} // namespace tdx
