/*
 * Fills a fresh SQLite store with a reproducible demo office and checks stored logins. seedDemo
 * seeds only when no office exists; otherwise it hands over to upgradeDemo, which adds what a
 * store below demo_version 2 lacks. Seeding runs in one transaction: offices and accounts with
 * salted SHA-256 password hashes, staff with their desk lines, a ring group and generated
 * customers come first. Groups, calls, notifications, calendar entries and message batches follow,
 * and they refer back to the customers' ids and phones. All random values come from one Rng seeded
 * from the options, so the data depends on the order of the steps.
 */
#include "officesim/demodata.h"

#include "officesim/records.h"
#include "officesim/store.h"

#include <QCryptographicHash>
#include <QSqlQuery>
#include <random>

namespace officesim {

// Appends the check digit of a ten-digit business number: the first eight digits are weighted
// 1,3,7,1,3,7,1,3, plus the tens and units of five times the ninth. For "123456789" the weighted
// sum is 120, and 5*9=45 adds 4+5 to make 129, so (10-9)%10 gives "1234567891". Needs at least
// nine digit characters.
QString businessNumber(const QString &firstNine) {
    static const int weights[] = {1, 3, 7, 1, 3, 7, 1, 3};
    int sum = 0;
    for (int i = 0; i < 8; ++i)
        sum += firstNine[i].digitValue() * weights[i];
    const int d9 = firstNine[8].digitValue();
    sum += (5 * d9) / 10 + (5 * d9) % 10;
    return firstNine + QString::number((10 - sum % 10) % 10);
}

// Hex SHA-256 of "salt:password" in UTF-8; seeding and checkAccount must build it the same way.
QString passwordHash(const QString &salt, const QString &password) {
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + QLatin1Char(':') + password).toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex());
}

// Returns the account's office id, or an empty string when the account is unknown or the password
// does not hash to the stored value.
QString checkAccount(Store &store, const QString &account, const QString &password) {
    QSqlQuery q = store.exec(
        QStringLiteral("SELECT off_id, salt, pw_hash FROM accounts WHERE u_id = ?"), {account});
    if (!q.next() || passwordHash(q.value(1).toString(), password) != q.value(2).toString())
        return {};
    return q.value(0).toString();
}

namespace {

// A seeded std::mt19937, so the same seed gives the same draws with the same standard library.
class Rng {
public:
    explicit Rng(quint32 seed) : m_gen(seed) {}
    // Uniform in 0..n-1; n must be at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_gen); }
    // chance(55) is true for draws 0..54, that is 55 times in 100.
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, std::size_t N> const T &pick(const T (&items)[N]) {
        return items[below(int(N))];
    }
    // count random decimal digits, each drawn separately.
    QString digits(int count) {
        QString s;
        for (int i = 0; i < count; ++i)
            s += QChar(u'0' + below(10));
        return s;
    }

private:
    std::mt19937 m_gen;
};

const char16_t *kSurnames[] = {u"김", u"이", u"박", u"최", u"정", u"강", u"조", u"윤",
                               u"장", u"임", u"한", u"오", u"서", u"신", u"권", u"황"};
const char16_t *kGiven[] = {u"민준", u"서연", u"도윤", u"지우", u"하준", u"서윤", u"시우",
                            u"지호", u"하은", u"예준", u"수아", u"지민", u"현우", u"채원",
                            u"정훈", u"영희", u"상철", u"미경", u"성민", u"은정"};
const char16_t *kStems[] = {u"한빛", u"대성",   u"미래", u"동해",   u"새한",   u"우리", u"청솔",
                            u"태양", u"한길",   u"금강", u"백두",   u"늘푸른", u"다온", u"세종",
                            u"가람", u"해오름", u"초록", u"온누리", u"바른",   u"으뜸"};
const char16_t *kCorpKinds[] = {u"상사", u"건설",   u"물산",       u"테크", u"식품", u"무역",
                                u"산업", u"디자인", u"엔지니어링", u"유통", u"정밀", u"소프트"};
const char16_t *kShopKinds[] = {u"식당",   u"약국", u"치과의원", u"부동산", u"카페",   u"미용실",
                                u"정육점", u"학원", u"꽃집",     u"세탁소", u"한의원", u"인테리어"};
const char16_t *kRoads[] = {u"서울특별시 중구 세종대로",      u"서울특별시 강남구 테헤란로",
                            u"경기도 성남시 분당구 판교역로", u"서울특별시 마포구 월드컵북로",
                            u"인천광역시 남동구 인주대로",    u"부산광역시 해운대구 센텀중앙로"};
const char16_t *kAddLabels[] = {u"경리", u"세무담당", u"사장님 자택", u"공장", u"총무"};
const char16_t *kMemos[] = {u"부가세 자료 요청함",
                            u"급여대장 전달 예정",
                            u"법인세 신고 관련 문의[enter]다음 주 재통화",
                            u"4대보험 취득신고 문의",
                            u"세금계산서 발행 요청",
                            u"종합소득세 상담[enter]자료 메일로 받기로 함",
                            u"원천세 신고 확인"};

QString personName(Rng &rng) {
    return QString::fromUtf16(rng.pick(kSurnames)) + QString::fromUtf16(rng.pick(kGiven));
}

// Of 20 equal cases, three give ten-digit 011, 017 or 019 numbers, one gives a dashed
// 010-xxxx-xxxx, and the other 16 give a plain eleven-digit 010 number.
QString mobile(Rng &rng) {
    const int kind = rng.below(20);
    if (kind == 0)
        return QStringLiteral("011") + rng.digits(7);
    if (kind == 1)
        return QStringLiteral("017") + rng.digits(7);
    if (kind == 2)
        return QStringLiteral("019") + rng.digits(7);
    if (kind == 3)
        return QStringLiteral("010-") + rng.digits(4) + QLatin1Char('-') + rng.digits(4);
    return QStringLiteral("010") + rng.digits(8);
}

// Landlines in every length the phone formatter knows, a few stored with dashes.
QString landline(Rng &rng) {
    // Lengths by case: case 0 has nine digits, cases 1 and 2 have ten (02 and a first digit 2 to
    // 8), case 3 has ten and case 4 eleven for 031, case 5 has eleven for 070, case 6 has eight
    // for 1588, and the default is a dashed 02 number.
    switch (rng.below(8)) {
    case 0:
        return QStringLiteral("02") + rng.digits(7);
    case 1:
    case 2:
        return QStringLiteral("02") + QChar(u'2' + rng.below(7)) + rng.digits(7);
    case 3:
        return QStringLiteral("031") + QChar(u'2' + rng.below(7)) + rng.digits(6);
    case 4:
        return QStringLiteral("031") + QChar(u'2' + rng.below(7)) + rng.digits(7);
    case 5:
        return QStringLiteral("070") + rng.digits(8);
    case 6:
        return QStringLiteral("1588") + rng.digits(4);
    default:
        return QStringLiteral("02-") + QChar(u'2' + rng.below(7)) + rng.digits(2) +
               QLatin1Char('-') + rng.digits(4);
    }
}

QString stamp(const QDateTime &t) {
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Customers whose numbers are stored as people type them; a caller ID finds them all the same.
struct Formatted {
    const char16_t *com;
    const char *gubun;
    const char *tel;
    const char16_t *name;
    const char *hp;
    const char16_t *ceo;
    const char *hpCeo;
};
const Formatted kFormatted[] = {
    {u"(주)오목교물산", "0", "02-661-3054", u"박정훈", "010-4821-7730", u"김상철", ""},
    {u"한강치과의원", "1", "(02) 783 4410", u"", "", u"이은정", "+82 10 5532 1187"},
    {u"세림무역(주)", "0", "+82 2 3471 0958", u"최성민", "+82-10-2290-6614", u"", ""},
};

// Overwrites the company, kind, name and phone columns with the fixed entry, empties all six extra
// contact columns and marks the customer in use. The business numbers and address already in c are
// left as they were.
void applyFormatted(Record &c, const Formatted &f) {
    c[QStringLiteral("m_com")] = QString::fromUtf16(f.com);
    c[QStringLiteral("m_gubun")] = QString::fromLatin1(f.gubun);
    c[QStringLiteral("m_tel")] = QString::fromLatin1(f.tel);
    c[QStringLiteral("m_name")] = QString::fromUtf16(f.name);
    c[QStringLiteral("m_hp")] = QString::fromLatin1(f.hp);
    c[QStringLiteral("m_name_ceo")] = QString::fromUtf16(f.ceo);
    c[QStringLiteral("m_hp_ceo")] = QString::fromLatin1(f.hpCeo);
    for (const char *col :
         {"add_tel", "add_tel_1", "add_tel_2", "add_name", "add_name_1", "add_name_2"})
        c[QString::fromLatin1(col)].clear();
    c[QStringLiteral("m_use")] = QStringLiteral("1");
}

// The members point at the group through last_insert_rowid, so they must be inserted right after
// the group on the same connection.
void addRingGroup(Store &store, const QString &office) {
    store.exec(QStringLiteral("INSERT INTO ring_groups (off_id, name, pilot) VALUES (?, ?, ?)"),
               {office, QStringLiteral("대표번호"), QString::fromLatin1(Demo::kGroupPilot)});
    const QVariant grp = store.scalar(QStringLiteral("SELECT last_insert_rowid()"));
    for (const char *tel : Demo::kGroupDesks)
        store.exec(QStringLiteral("INSERT INTO ring_group_members (grp, tel) VALUES (?, ?)"),
                   {grp, QString::fromLatin1(tel)});
}

// What later versions of the demo office added, for a store seeded before them.
void upgradeDemo(Store &store) {
    const QString office = QString::fromLatin1(Demo::kOffice);
    // Stores already at version 2 are left alone.
    if (store.meta(QStringLiteral("demo_version")).toInt() >= 2)
        return;
    // Without the demo office, only the version mark is set.
    if (store.any(QStringLiteral("SELECT COUNT(*) FROM offices WHERE off_id = ?"), {office})) {
        store.db().transaction();
        if (!store.any(QStringLiteral("SELECT COUNT(*) FROM ring_groups WHERE off_id = ?"),
                       {office}))
            addRingGroup(store, office);
        // Each fixed customer is added only if no customer already has its company name, so one
        // seeded among the first generated customers is not duplicated.
        for (const Formatted &f : kFormatted)
            if (!store.any(QStringLiteral("SELECT COUNT(*) FROM customers WHERE m_com = ?"),
                           {QString::fromUtf16(f.com)})) {
                Record c;
                applyFormatted(c, f);
                c[QStringLiteral("u_num")] = QString::number(Demo::kUser);
                insertCustomer(store, office, c);
            }
        store.db().commit();
    }
    // Marks the store even when nothing was added, so the upgrade does not run again.
    store.setMeta(QStringLiteral("demo_version"), QStringLiteral("2"));
}

} // namespace

bool seedDemo(Store &store, const DemoOptions &options) {
    // Any existing office means the store was filled before. It is only upgraded, and false tells
    // the caller that nothing new was seeded.
    if (store.scalar(QStringLiteral("SELECT COUNT(*) FROM offices")).toInt() > 0) {
        upgradeDemo(store);
        return false;
    }
    Rng rng(options.seed);
    const QString office = QString::fromLatin1(Demo::kOffice);
    const QString now = stamp(options.now);
    store.db().transaction();

    // Each account gets its own 16-digit salt from rng.
    auto addAccount = [&](const QString &id, const QString &pw, const QString &off) {
        const QString salt = rng.digits(16);
        store.exec(QStringLiteral("INSERT INTO accounts VALUES (?, ?, ?, ?)"),
                   {id, off, salt, passwordHash(salt, pw)});
    };
    store.exec(QStringLiteral("INSERT INTO offices VALUES (?, ?)"),
               {office, QString::fromUtf8(Demo::kOfficeName)});
    addAccount(QString::fromLatin1(Demo::kAccount), QString::fromLatin1(Demo::kPassword), office);

    struct StaffRow {
        const char16_t *name;
        const char16_t *position;
        const char *hp;
    };
    const StaffRow staff[Demo::kStaff] = {
        {u"김도윤", u"대표세무사", "01031415926"}, {u"이서연", u"실장", "01027182818"},
        {u"박지호", u"과장", "01016180339"},       {u"최하은", u"대리", "01014142135"},
        {u"정민준", u"주임", "01017320508"},       {u"한지우", u"", "01022360679"}};
    for (int i = 0; i < Demo::kStaff; ++i) {
        // Desk numbers count up from 0212345678 for u_num 1, and each one is also registered as a
        // line of the office.
        const QString tel = QStringLiteral("02123456%1").arg(78 + i);
        store.exec(QStringLiteral("INSERT INTO staff (u_num, off_id, u_name, u_position, u_tel, "
                                  "u_hp) VALUES (?, ?, ?, ?, ?, ?)"),
                   {i + 1, office, QString::fromUtf16(staff[i].name),
                    QString::fromUtf16(staff[i].position), tel, QString::fromLatin1(staff[i].hp)});
        store.exec(QStringLiteral("INSERT INTO lines VALUES (?, ?)"), {tel, office});
    }
    // One more line of the office with no staff member on it.
    store.exec(QStringLiteral("INSERT INTO lines VALUES (?, ?)"),
               {QString::fromLatin1(Demo::kUnstaffedPhone), office});
    addRingGroup(store, office);

    // A second, nearly empty office whose id carries the test marker.
    const QString testOffice = QString::fromLatin1(Demo::kTestOffice);
    store.exec(QStringLiteral("INSERT INTO offices VALUES (?, ?)"),
               {testOffice, QStringLiteral("테스트세무서")});
    addAccount(QString::fromLatin1(Demo::kTestAccount), QString::fromLatin1(Demo::kTestPassword),
               testOffice);
    // The test office's only staff row gives no u_num, leaving that column to the table.
    store.exec(QStringLiteral("INSERT INTO staff (off_id, u_name, u_position, u_tel, u_hp) "
                              "VALUES (?, ?, ?, ?, ?)"),
               {testOffice, QStringLiteral("시험사용자"), QStringLiteral("사원"),
                QString::fromLatin1(Demo::kTestPhone), QStringLiteral("01000000000")});
    store.exec(QStringLiteral("INSERT INTO lines VALUES (?, ?)"),
               {QString::fromLatin1(Demo::kTestPhone), testOffice});

    // Customers.
    QList<qint64> customers;
    QStringList customerPhones;
    for (int i = 0; i < options.customers; ++i) {
        Record c;
        // About 55% are companies; the rest are shops.
        const bool corp = rng.chance(55);
        const QString stem = QString::fromUtf16(rng.pick(kStems));
        if (corp) {
            const QString kind = QString::fromUtf16(rng.pick(kCorpKinds));
            switch (rng.below(3)) {
            case 0:
                c[QStringLiteral("m_com")] = QStringLiteral("(주)") + stem + kind;
                break;
            case 1:
                c[QStringLiteral("m_com")] = QStringLiteral("주식회사 ") + stem + kind;
                break;
            default:
                c[QStringLiteral("m_com")] = stem + kind + QStringLiteral("(주)");
                break;
            }
        } else {
            c[QStringLiteral("m_com")] = stem + QString::fromUtf16(rng.pick(kShopKinds));
        }
        // Every seventh customer, starting with the first, gets a branch suffix cycling 1 to 9: i
        // = 0 gives 1, i = 7 gives 2, and i = 63 gives 1 again.
        if (i % 7 == 0)
            c[QStringLiteral("m_com")] += QStringLiteral(" %1호점").arg(i / 7 % 9 + 1);
        c[QStringLiteral("m_gubun")] = corp ? QStringLiteral("0") : QStringLiteral("1");
        // Middle two digits of the business number: 81 to 88 for companies and 01 to 79 otherwise.
        // With the three-digit head and four random digits they make the nine digits that
        // businessNumber completes.
        const QString middle =
            corp ? QStringLiteral("8%1").arg(1 + rng.below(8))
                 : QStringLiteral("%1").arg(1 + rng.below(79), 2, 10, QLatin1Char('0'));
        c[QStringLiteral("m_comNum")] =
            businessNumber(QString::number(101 + rng.below(899)) + middle + rng.digits(4));
        // Companies get a 13-digit number starting with 110111. Shops get a date-like six digits
        // (year 60 to 99, a month, day 01 to 28), then a 1 or 2, then six more digits.
        c[QStringLiteral("m_corNum")] =
            corp ? QStringLiteral("110111") + rng.digits(7)
                 : QStringLiteral("%1%2%3")
                           .arg(60 + rng.below(40))
                           .arg(1 + rng.below(12), 2, 10, QLatin1Char('0'))
                           .arg(1 + rng.below(28), 2, 10, QLatin1Char('0')) +
                       QString::number(1 + rng.below(2)) + rng.digits(6);
        // About 8% belong to no staff member (0); the others cycle through u_num 1 to kStaff by
        // index.
        c[QStringLiteral("u_num")] =
            rng.chance(8) ? QStringLiteral("0") : QString::number(1 + i % Demo::kStaff);
        // Zip codes run from 10000 to 99998.
        c[QStringLiteral("m_addrZip")] = QString::number(10000 + rng.below(89999));
        c[QStringLiteral("m_addr")] =
            QString::fromUtf16(rng.pick(kRoads)) +
            QStringLiteral(" %1 %2층").arg(1 + rng.below(300)).arg(1 + rng.below(15));
        // About 2% get no phone numbers or contact names at all.
        const bool noNumbers = rng.chance(2);
        if (!noNumbers) {
            c[QStringLiteral("m_tel")] = landline(rng);
            c[QStringLiteral("m_name_ceo")] = personName(rng);
            if (rng.chance(85))
                c[QStringLiteral("m_hp_ceo")] = mobile(rng);
            if (rng.chance(60)) {
                c[QStringLiteral("m_name")] = personName(rng);
                c[QStringLiteral("m_hp")] = rng.chance(90) ? mobile(rng) : landline(rng);
            }
            // 30% get extra contacts; of those, 30% get two or more, and of those, 40% get three.
            // That gives roughly 70% none, 21% one, 5.4% two and 3.6% three.
            const int adds = rng.chance(30) ? (rng.chance(30) ? (rng.chance(40) ? 3 : 2) : 1) : 0;
            const char *nameCols[] = {"add_name", "add_name_1", "add_name_2"};
            const char *telCols[] = {"add_tel", "add_tel_1", "add_tel_2"};
            for (int a = 0; a < adds; ++a) {
                c[QString::fromLatin1(nameCols[a])] = QString::fromUtf16(rng.pick(kAddLabels));
                c[QString::fromLatin1(telCols[a])] = rng.chance(50) ? mobile(rng) : landline(rng);
            }
        }
        if (rng.chance(20))
            c[QStringLiteral("m_memo")] = QString::fromUtf16(rng.pick(kMemos));
        // About 5% are marked not in use.
        c[QStringLiteral("m_use")] = rng.chance(95) ? QStringLiteral("1") : QStringLiteral("0");
        // Bookmarks are comma-wrapped lists such as ",2,1,". About 12% get one containing 1, a
        // quarter of them also containing 2; of the rest, about 5% get ",3,".
        if (rng.chance(12))
            c[QStringLiteral("m_bookmark")] =
                rng.chance(25) ? QStringLiteral(",2,1,") : QStringLiteral(",1,");
        else if (rng.chance(5))
            c[QStringLiteral("m_bookmark")] = QStringLiteral(",3,");
        // The first three customers are replaced by the fixed formatted entries when there are
        // that many.
        if (i < int(std::size(kFormatted)))
            applyFormatted(c, kFormatted[i]);
        const qint64 id = insertCustomer(store, office, c);
        customers << id;
        // customerPhones stays index-aligned with customers, holding one normalised office number
        // for each.
        customerPhones << normalisePhone(c.value(QStringLiteral("m_tel")));
    }

    // Groups of the demo user.
    auto members = [&](int count) {
        // Member lists look like ",12,19,". Entry i is customer (i*7 + count) modulo the number of
        // customers, so count 10 starts at the eleventh customer, and with few customers ids can
        // repeat.
        QString m = QStringLiteral(",");
        for (int i = 0; i < count && i < customers.size(); ++i)
            m += QString::number(customers[(i * 7 + count) % customers.size()]) + QLatin1Char(',');
        return m;
    };
    const std::pair<const char16_t *, int> groups[] = {
        {u"VIP 거래처", 10}, {u"부가세 신고 대상", 25}, {u"법인 정기점검", 5}};
    for (const auto &g : groups)
        store.exec(QStringLiteral("INSERT INTO groups (off_id, u_num, g_name, m_nums) "
                                  "VALUES (?, ?, ?, ?)"),
                   {office, Demo::kUser, QString::fromUtf16(g.first), members(g.second)});

    // Call history over the last three weeks.
    const char *flags[] = {"0", "1", "1", "1", "0", "2", "10"};
    for (int u = 1; u <= Demo::kStaff; ++u) {
        // The demo user gets 70 calls and every other staff member 30.
        const int calls = u == Demo::kUser ? 70 : 30;
        for (int k = 0; k < calls; ++k) {
            // A random minute within the last 21 days: below(30240) minutes back, converted to
            // seconds.
            const QDateTime at = options.now.addSecs(-qint64(rng.below(21 * 24 * 60)) * 60);
            QString tel = customerPhones.isEmpty()
                              ? QString()
                              : customerPhones.value(rng.below(int(customerPhones.size())));
            // When the chosen customer has no office number, and on 15% of calls, a random mobile
            // is used instead.
            if (tel.isEmpty() || rng.chance(15))
                tel = QStringLiteral("010") + rng.digits(8);
            store.exec(QStringLiteral("INSERT INTO calls (off_id, u_num, c_tel, c_flag, c_date, "
                                      "c_content) VALUES (?, ?, ?, ?, ?, ?)"),
                       {office, u, tel, QString::fromLatin1(rng.pick(flags)), stamp(at),
                        rng.chance(50) ? QString::fromUtf16(rng.pick(kMemos)) : QString()});
        }
    }

    // Notifications of every kind for the demo user; the newest three unread.
    const char *kinds[] = {"ooo_q",       "ooo_a",       "velmo_q", "velmo_a",
                           "quotation_k", "quotation_s", "trans_s", "trans_e"};
    int n = 0;
    for (const char *kind : kinds) {
        // Eight notifications 5 hours apart, the first 40 hours back and the last 5 hours back; n
        // >= 5 marks the newest three unread.
        const QDateTime at = options.now.addSecs(-qint64(8 - n) * 5 * 3600);
        QVariant task;
        QString name = personName(rng);
        // The two transfer kinds also create a task from staff member 2, linked by its row id and
        // named after that staff member. The first of them (n = 6) uses the fourth customer's
        // number when it has one.
        if (QByteArray(kind).startsWith("trans")) {
            const bool known = n % 2 == 0;
            const QString tel = known && !customerPhones.value(3).isEmpty()
                                    ? customerPhones.value(3)
                                    : QStringLiteral("01055554444");
            store.exec(QStringLiteral("INSERT INTO tasks (off_id, from_u_num, c_date, c_tel, "
                                      "c_content) VALUES (?, ?, ?, ?, ?)"),
                       {office, 2, stamp(at), tel, QStringLiteral("고객 문의 전달드립니다.")});
            task = store.scalar(QStringLiteral("SELECT last_insert_rowid()"));
            name = QStringLiteral("이서연");
        }
        store.exec(QStringLiteral("INSERT INTO notifications (off_id, u_num, kind, name, created, "
                                  "is_read, task) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {office, Demo::kUser, QString::fromLatin1(kind), name, stamp(at), n >= 5 ? 0 : 1,
                    task});
        ++n;
    }

    // Calendar entries around today.
    const char16_t *times[] = {u"09:30", u"14:00", u"17:00"};
    const char *leads[] = {"10", "30", "60"};
    // 34 days, from three days back to 30 ahead, with three entries a day: 102 rows, with alrim
    // values 10, 30 and 60.
    for (int day = -3; day <= 30; ++day) {
        const QString date = options.now.date().addDays(day).toString(QStringLiteral("yyyy-MM-dd"));
        for (int t = 0; t < 3; ++t)
            store.exec(QStringLiteral("INSERT INTO calendar (off_id, u_num, s_date, s_date_t, "
                                      "alrim, kakao_code) VALUES (?, ?, ?, ?, ?, ?)"),
                       {office, Demo::kUser, date, QString::fromUtf16(times[t]),
                        QString::fromLatin1(leads[t]), QStringLiteral("CAL%1").arg(t + 1)});
    }

    // Two saved AlimTalk batches for VAT in this half of the year.
    const int y = options.now.date().year(), m = options.now.date().month();
    // The VAT term for the current quarter: January to March gives the previous year's second-term
    // final return, April to June the first-term preliminary, July to September the first-term
    // final, and October to December the second-term preliminary.
    const QString period = m <= 3   ? QStringLiteral("%1년 2기 확정").arg(y - 1)
                           : m <= 6 ? QStringLiteral("%1년 1기 예정").arg(y)
                           : m <= 9 ? QStringLiteral("%1년 1기 확정").arg(y)
                                    : QStringLiteral("%1년 2기 예정").arg(y);
    for (int b = 0; b < 2; ++b) {
        // Without customers a batch has no rows, which also keeps the modulo below from dividing
        // by zero.
        const int rows = customers.isEmpty() ? 0 : b == 0 ? 5 : 8;
        store.exec(QStringLiteral("INSERT INTO kakao_batches (off_id, user_id, s_kind, s_type, "
                                  "s_limit, s_cnt, created) VALUES (?, ?, '1', ?, ?, ?, ?)"),
                   {office, QString::fromLatin1(Demo::kAccount), period,
                    options.now.date().addDays(30).toString(QStringLiteral("yyyy-MM-dd")),
                    QString::number(rows), now});
        const qint64 seq = store.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
        for (int r = 0; r < rows; ++r) {
            // Takes customer (b*11 + r*3) modulo the count; with 300 customers, batch 1 row 2
            // takes index 17.
            QSqlQuery c =
                store.exec(QStringLiteral("SELECT m_comNum, m_com, m_gubun FROM customers "
                                          "WHERE m_num = ?"),
                           {customers.value((b * 11 + r * 3) % customers.size())});
            c.next();
            // Prices run from 10,000 to 5,000,000 in steps of 10,000; the last five columns are
            // stored empty.
            store.exec(
                QStringLiteral("INSERT INTO kakao_rows (seq, ord, m_comNum, m_com, m_gubun, "
                               "m_hp, price, bank1, bank2, bank3, bank4, bank5, up1, up2) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', '', '', '')"),
                {seq, r, c.value(0), c.value(1), c.value(2),
                 QStringLiteral("010-%1-%2").arg(rng.digits(4), rng.digits(4)),
                 QString::number((1 + rng.below(500)) * 10000),
                 QStringLiteral("0126") + rng.digits(15),
                 QStringLiteral("신한 562-") + rng.digits(3) + QLatin1Char('-') + rng.digits(6)});
        }
    }
    store.db().commit();
    // Set after the commit, so a later start does not run upgradeDemo's additions on this store.
    store.setMeta(QStringLiteral("demo_version"), QStringLiteral("2"));
    return true;
}

} // namespace officesim
