// Our IMS library loaded as the client loads it, from the fixture's copy and its line file.
#include "officesim/line.h"
#include "protocol/imsrecord.h"
#include "support/officesimfixture.h"
#include "wireclient.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLibrary>
#include <QtTest>

using tdx::test::OfficesimFixture;
using wiretest::Sender;

namespace {

// The library's functions, resolved by name as the client resolves them.
struct Ims {
    // If the load fails, every resolve returns null and ok() is false; lib.errorString() then
    // tells why.
    explicit Ims(const QString &path) : lib(path) {
        lib.load();
        init = reinterpret_cast<int (*)(const char *)>(lib.resolve("IMS_Init"));
        login = reinterpret_cast<int (*)(const char *, const char *)>(lib.resolve("IMS_Login"));
        getEvent = reinterpret_cast<int (*)(ImsEventRecord *)>(lib.resolve("IMS_GetEvent"));
        termRecStart = reinterpret_cast<int (*)()>(lib.resolve("IMS_TermRec_Start"));
        close = reinterpret_cast<int (*)()>(lib.resolve("IMS_Close"));
    }
    // IMS_Close is called only if it was resolved.
    ~Ims() {
        if (close)
            close();
    }
    bool ok() const { return init && login && getEvent && termRecStart && close; }

    // The next event the line sent, waiting for it.
    ImsEventRecord next() {
        // Zeroed, so its text fields are empty until the library fills them.
        ImsEventRecord r{};
        QElapsedTimer t;
        t.start();
        // Polls every 5 ms for up to 5 s; a return of 0 from IMS_GetEvent means an event was
        // written into r.
        while (t.elapsed() < 5000) {
            if (getEvent(&r) == 0)
                return r;
            QTest::qWait(5);
        }
        // On timeout Service is -1, so the kind() comparison fails at once instead of the test
        // waiting further.
        r.Service = -1;
        return r;
    }

    QLibrary lib;
    int (*init)(const char *) = nullptr;
    int (*login)(const char *, const char *) = nullptr;
    int (*getEvent)(ImsEventRecord *) = nullptr;
    int (*termRecStart)() = nullptr;
    int (*close)() = nullptr;
};

// Formats an event as Service/EvtType/Result, the form the checks compare against.
QString kind(const ImsEventRecord &r) {
    return QStringLiteral("%1/%2/%3").arg(r.Service).arg(r.EvtType).arg(r.Result);
}

} // namespace

class TestOfficesimIms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Checks the line file beside the library, init and login events, CP949 text and field
    // cutting, 300 events in order, and a recorded incoming call.
    void libraryFindsItsLineBesideItself() {
        officesim::Options o;
        o.customers = 5;
        OfficesimFixture sim(o);
        QVERIFY(sim.ok());
        // The path of the fixture's copy of the library.
        const QString path = sim.imsLibrary();
        QVERIFY(!path.isEmpty());
        QVERIFY(!path.startsWith(QStringLiteral(TDX_BIN_DIR))); // never the client's folder
        // The line file sits in the library's folder and holds host:port of the simulator's line,
        // which the library connects to.
        QFile lineFile(QFileInfo(path).dir().filePath(QStringLiteral("SKB_OpenAPI_IMS.line")));
        QVERIFY(lineFile.open(QIODevice::ReadOnly));
        QCOMPARE(lineFile.readAll().trimmed(),
                 QStringLiteral("127.0.0.1:%1").arg(sim.server().linePort()).toLatin1());

        Ims ims(path);
        QVERIFY2(ims.ok(), qPrintable(ims.lib.errorString()));
        QCOMPARE(ims.init("key"), 0);
        QCOMPARE(kind(ims.next()), QStringLiteral("30/257/0"));
        const QString phone = QStringLiteral("0212345680");
        // The IMS user is inserted into the store directly, as id, password and phone.
        sim.server().store().exec(QStringLiteral("INSERT INTO ims_users VALUES (?, ?, ?)"),
                                  {QStringLiteral("skb680"), QStringLiteral("pw680"), phone});
        // A wrong password gives a login event with a non-zero result.
        ims.login("skb680", "wrong");
        QCOMPARE(kind(ims.next()), QStringLiteral("30/260/16918"));
        ims.login("skb680", "pw680");
        ImsEventRecord r = ims.next();
        QCOMPARE(kind(r), QStringLiteral("30/260/0"));
        // The login event carries the user's phone in Dn1.
        QCOMPARE(QByteArray(r.Dn1), phone.toLatin1());

        // Korean text arrives as CP949 bytes (iconv: "세금계산서 확인").
        Sender http{sim, QStringLiteral("http")};
        // The Korean text is percent-encoded in the query; the library hands it over in ExtInfo as
        // the bytes checked below.
        QCOMPARE(http.get(QStringLiteral("/sim/line/sms?from=01011112222&to=%1&text=%2")
                              .arg(phone, QString::fromLatin1(QUrl::toPercentEncoding(
                                              QStringLiteral("세금계산서 확인")))))
                     .status,
                 200);
        r = ims.next();
        QCOMPARE(kind(r), QStringLiteral("3/1/0"));
        QCOMPARE(QByteArray(r.ExtInfo), QByteArray::fromHex("bcbcb1ddb0e8bbeabcad20c8aec0ce"));
        // A number field holds 31 bytes, cut between characters: of 16 Hangul syllables 15 fit,
        // never half of the next; one Latin letter before them fills the field exactly.
        const QByteArray fifteen =
            QByteArray::fromHex("b0a1b3aab4d9b6f3b8b6b9d9bbe7bec6c0dac2f7c4abc5b8c6c4c7cfb0c5");
        // With no prefix, 15 syllables give 30 bytes, since a 16th would make 32; with "x" in
        // front the field holds 1 + 30 = 31.
        for (const auto &[prefix, expected] :
             {std::pair{QString(), fifteen}, std::pair{QStringLiteral("x"), "x" + fifteen}}) {
            // The long text goes in `from`, so it is cut where the caller's number lands in Dn1.
            http.get(QStringLiteral("/sim/line/sms?from=%1&to=%2&text=x")
                         .arg(QString::fromLatin1(QUrl::toPercentEncoding(
                                  prefix + QStringLiteral("가나다라마바사아자차카타파하거너"))),
                              phone));
            r = ims.next();
            QCOMPARE(QByteArray(r.Dn1), expected);
        }

        // A storm of events: every one comes out, in order.
        for (int i = 0; i < 300; ++i)
            QVERIFY(
                sim.server().line().sms(QStringLiteral("01011112222"), phone, QString::number(i)));
        // Each SMS text is its index, so ExtInfo must read 0 to 299 in order.
        for (int i = 0; i < 300; ++i)
            QCOMPARE(QByteArray(ims.next().ExtInfo), QByteArray::number(i));

        // An incoming call recorded at the desk: the recording address serves the file.
        QVERIFY(sim.server().line().call(QStringLiteral("01055556666"), phone));
        QCOMPARE(kind(ims.next()), QStringLiteral("7/1/0"));
        QVERIFY(sim.server().line().answer(phone));
        QCOMPARE(kind(ims.next()), QStringLiteral("13/1/0"));
        // TERMREC_Start is called while the call is connected, after its connect event.
        ims.termRecStart();
        QCOMPARE(kind(ims.next()), QStringLiteral("8/770/0"));
        QCOMPARE(kind(ims.next()), QStringLiteral("8/775/0"));
        QVERIFY(sim.server().line().hangup(phone));
        r = ims.next();
        QCOMPARE(kind(r), QStringLiteral("8/776/0"));
        // The event after the hangup carries the recording URL in ExtInfo; only its path is
        // fetched, over the simulator's HTTP port.
        const QUrl address(QString::fromLatin1(r.ExtInfo));
        QCOMPARE(address.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(http.get(address.path()).raw.left(4), QByteArray("RIFF"));
        QCOMPARE(kind(ims.next()), QStringLiteral("8/771/0"));
        QCOMPARE(kind(ims.next()), QStringLiteral("14/1/0"));
    }
};

QTEST_GUILESS_MAIN(TestOfficesimIms)
#include "tst_officesim_ims.moc"
