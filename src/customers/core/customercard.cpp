/*
 * Converts customer records between the service's stored form and what the card shows, and drives
 * the card's requests. loadStaff fills the staff list that load and saveFields use to turn a staff
 * number into a list position and back, so it has to run before a customer is loaded. load starts
 * from a blank form and overwrites fields with converted service values; save checks the two
 * required fields, asks for confirmation, sends saveFields' list and reports the answer through
 * the prompter.
 */
#include "customers/core/customercard.h"

#include "service/textutil.h"
#include "session/appcontext.h"

namespace tdx {

namespace card {

QString comNumShown(const QString &stored) {
    if (stored.size() != 10)
        return stored;
    // e.g. "1234567890" becomes "123-45-67890".
    return stored.left(3) + QLatin1Char('-') + stored.mid(3, 2) + QLatin1Char('-') + stored.mid(5);
}

QString corNumShown(const QString &stored) {
    const QString t = stored.trimmed();
    // e.g. "900101" becomes "900101-*******"; a value of any other length stays as trimmed.
    return t.size() == 6 ? t + QStringLiteral("-*******") : t;
}

QString plusShown(const QString &stored) {
    QString t = stored;
    t.replace(QStringLiteral("%2B"), QStringLiteral("+"));
    return t.trimmed();
}

QString corNumSent(const QString &shown) {
    QString t = shown;
    // e.g. "900101-*******" goes back as "900101".
    t.remove(QLatin1Char('-'));
    t.remove(QLatin1Char('*'));
    return t;
}

QString memoSent(const QString &shown) {
    QString t = shown;
    // A text box gives its lines joined by LF; typed on the office PCs they come as CR LF.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("<enter>"));
    t.replace(QLatin1Char('\n'), QStringLiteral("<enter>"));
    t.replace(QLatin1Char('\r'), QStringLiteral("<enter>"));
    return t;
}

} // namespace card

namespace {
const QString kForm = QStringLiteral("customerFrm");
const QString kError = QStringLiteral("오류");
} // namespace

const QStringList &CustomerCard::textFields() {
    static const QStringList f = {
        QStringLiteral("m_com"),      QStringLiteral("m_comNum"),  QStringLiteral("m_corNum"),
        QStringLiteral("m_tel"),      QStringLiteral("m_addrZip"), QStringLiteral("m_addr"),
        QStringLiteral("m_name"),     QStringLiteral("m_hp"),      QStringLiteral("m_name_ceo"),
        QStringLiteral("m_hp_ceo"),   QStringLiteral("add_name"),  QStringLiteral("add_tel"),
        QStringLiteral("add_name_1"), QStringLiteral("add_tel_1"), QStringLiteral("add_name_2"),
        QStringLiteral("add_tel_2"),  QStringLiteral("m_memo"),    QStringLiteral("hometax_id"),
        QStringLiteral("hometax_pwd")};
    return f;
}

const QStringList &CustomerCard::phoneFields() {
    static const QStringList f = {QStringLiteral("m_tel"),     QStringLiteral("m_hp"),
                                  QStringLiteral("m_hp_ceo"),  QStringLiteral("add_tel"),
                                  QStringLiteral("add_tel_1"), QStringLiteral("add_tel_2")};
    return f;
}

CustomerCard::CustomerCard(AppContext &ctx) : m_ctx(ctx) {}

void CustomerCard::loadStaff() {
    // Cleared first: a failed or "null" answer leaves an empty list, and every loaded staff
    // position then reads as none.
    m_staff.clear();
    const ResponseTable t = m_ctx.service.send(operation(QStringLiteral("myemp")));
    // An answer whose first cell is "null" adds no staff.
    if (t.first() == QLatin1String("null"))
        return;
    for (int r = 0; r < t.rowCount(); ++r)
        m_staff.append({t.value(r, QStringLiteral("u_name")), t.value(r, QStringLiteral("u_num")),
                        t.value(r, QStringLiteral("u_hp"))});
}

CardForm CustomerCard::blank(const QString &phone) const {
    CardForm f;
    // A new card starts with "00000" in the zip field, as load also puts there for an empty zip.
    f.text[QStringLiteral("m_addrZip")] = QStringLiteral("00000");
    if (!phone.isEmpty()) {
        f.text[QStringLiteral("m_tel")] = text::phoneWithDashes(phone);
        // A number starting "010" fills the mobile field as well as the office phone.
        if (phone.startsWith(QLatin1String("010")))
            f.text[QStringLiteral("m_hp")] = text::phoneWithDashes(phone);
    }
    return f;
}

CardForm CustomerCard::load(const QString &customer) {
    // Starting from blank gives the default zip and, on a failed lookup, a form with only the
    // customer number set.
    CardForm f = blank({});
    f.customer = customer;
    const ResponseTable t = m_ctx.service.send(operation(QStringLiteral("select_customer")),
                                               {{QStringLiteral("m_num"), customer}});
    if (t.rowCount() != 1 || t.first() == QLatin1String("null"))
        return f;
    const auto v = [&](const char *name) { return t.value(0, QString::fromLatin1(name)); };
    // Every "+" typed anywhere reaches the service as "%2B" and is kept so: shown as "+" again
    // in every field, so that saving the card unchanged does not turn a "+" into "%2B".
    for (const QString &name : textFields())
        f.text[name] = t.value(0, name).replace(QStringLiteral("%2B"), QStringLiteral("+"));
    // These come after the loop, so their own conversions replace the generic "+" handling for
    // these fields.
    f.text[QStringLiteral("m_comNum")] = card::comNumShown(v("m_comNum"));
    f.text[QStringLiteral("m_corNum")] = card::corNumShown(v("m_corNum"));
    for (const QString &name : phoneFields())
        f.text[name] = text::phoneWithDashes(t.value(0, name));
    f.text[QStringLiteral("m_memo")] = card::plusShown(v("m_memo"));
    f.text[QStringLiteral("hometax_pwd")] = card::plusShown(v("hometax_pwd"));
    if (f.text.value(QStringLiteral("m_addrZip")).isEmpty())
        f.text[QStringLiteral("m_addrZip")] = QStringLiteral("00000");
    // Any value other than "0", a missing one included, gives 1.
    f.kind = v("m_gubun") == QLatin1String("0") ? 0 : 1;
    // Only "1" means in use; anything else, a missing value too, loads as not in use.
    f.inUse = v("m_use") == QLatin1String("1");
    f.staff = -1;
    // Positions match only against the list loadStaff last filled; no match leaves −1.
    for (qsizetype i = 0; i < m_staff.size(); ++i)
        if (m_staff[i].number == v("u_num")) {
            f.staff = int(i);
            break;
        }
    return f;
}

QList<QPair<QString, QString>> CustomerCard::saveFields(const CardForm &form) const {
    // Both "0" and an empty number mean a new customer.
    const bool update = form.customer != QLatin1String("0") && !form.customer.isEmpty();
    QList<QPair<QString, QString>> out;
    const auto add = [&](const char *name, const QString &value) {
        out.append({QString::fromLatin1(name), value});
    };
    const auto digits = [&](const char *name) {
        return text::removeDashes(form.field(QString::fromLatin1(name)));
    };
    // m_num must be the first pair: save tells update from insert by the first field name.
    if (update)
        add("m_num", form.customer);
    add("m_com", form.field(QStringLiteral("m_com")));
    add("m_gubun", QString::number(form.kind));
    add("m_comNum", digits("m_comNum"));
    add("m_corNum", card::corNumSent(form.field(QStringLiteral("m_corNum"))));
    // A staff position outside the list, −1 included, sends "0".
    add("u_num", form.staff >= 0 && form.staff < m_staff.size() ? m_staff[form.staff].number
                                                                : QStringLiteral("0"));
    add("m_tel", digits("m_tel"));
    add("add_tel", digits("add_tel"));
    add("add_tel_1", digits("add_tel_1"));
    add("add_tel_2", digits("add_tel_2"));
    add("m_addrZip", form.field(QStringLiteral("m_addrZip")));
    add("m_addr", form.field(QStringLiteral("m_addr")));
    add("m_name", form.field(QStringLiteral("m_name")));
    add("m_hp", digits("m_hp"));
    add("m_name_ceo", form.field(QStringLiteral("m_name_ceo")));
    add("m_hp_ceo", digits("m_hp_ceo"));
    // The board password is not loaded with the customer: sending the field's default on every
    // save would reset the customer's own password. A new customer starts with what the field
    // holds; an existing one gets a password only when the user typed one.
    if (!update || form.passwordTyped)
        add("m_pwd", form.password);
    add("m_use", form.inUse ? QStringLiteral("1") : QStringLiteral("0"));
    add("m_memo", card::memoSent(form.field(QStringLiteral("m_memo"))));
    add("hometax_id", form.field(QStringLiteral("hometax_id")));
    add("hometax_pwd", form.field(QStringLiteral("hometax_pwd")));
    add("add_name", form.field(QStringLiteral("add_name")));
    add("add_name_1", form.field(QStringLiteral("add_name_1")));
    add("add_name_2", form.field(QStringLiteral("add_name_2")));
    return out;
}

CustomerCard::Saved CustomerCard::save(const CardForm &form, QString *focus) {
    Prompter &p = m_ctx.prompter;
    // Required fields are checked in this order; the first empty one is reported and named in
    // focus, and nothing is sent.
    if (form.field(QStringLiteral("m_com")).trimmed().isEmpty()) {
        p.message(QStringLiteral("거래처명을 입력하세요."), kError, Prompter::Icon::Warning);
        if (focus)
            *focus = QStringLiteral("m_com");
        return Saved::Invalid;
    }
    if (form.field(QStringLiteral("m_tel")).trimmed().isEmpty()) {
        p.message(QStringLiteral("사업장 전화번호를 입력하세요."), kError, Prompter::Icon::Warning);
        if (focus)
            *focus = QStringLiteral("m_tel");
        return Saved::Invalid;
    }
    // Declining the confirmation returns Cancelled with nothing sent.
    if (!p.confirm(QStringLiteral("저장 하시겠습니까?"), QStringLiteral("거래처 등록")))
        return Saved::Cancelled;
    // Left as Failed unless the body below reads an answer.
    Saved result = Saved::Failed;
    m_ctx.service.guard(kForm, QStringLiteral("Image2Click"), [&] {
        const QList<QPair<QString, QString>> fields = saveFields(form);
        // Read from the list itself, so this choice always agrees with the m_num that saveFields
        // put first.
        const bool update = fields.first().first == QLatin1String("m_num");
        const ResponseTable t =
            m_ctx.service.send(operation(update ? QStringLiteral("update_customer")
                                                : QStringLiteral("insert_customer")),
                               fields);
        if (t.isEmpty())
            return;
        // The first cell of the first row carries the verdict: "complete", or "dup" with the field
        // in the next cell.
        const QString answer = t.value(0, 0);
        if (answer == QLatin1String("complete")) {
            p.message(QStringLiteral("저장되었습니다."), QStringLiteral("저장"));
            result = Saved::Complete;
        } else if (answer == QLatin1String("dup") && t.value(0, 1) == QLatin1String("comNum")) {
            p.message(QStringLiteral("사업자등록번호 중복입니다. 확인하세요."), kError,
                      Prompter::Icon::Error);
            result = Saved::Duplicate;
        } else {
            result = Saved::Refused;
        }
    });
    return result;
}

} // namespace tdx
