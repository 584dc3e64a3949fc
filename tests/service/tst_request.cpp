/*
 * Unit tests for the request and answer layer: value encoding and decoding, the scrambler, request
 * codes, the JSON request body, masking secrets for logs, and flattening service answers into a
 * ResponseTable. Several checks decode with the office simulator's wire functions, so the client's
 * encoding is tested against what the simulated service reads back. Table-driven cases pair a
 * `_data` slot that adds rows with a slot that fetches and checks each row.
 */
#include "officesim/wire.h"
#include "service/request.h"
#include "service/responsetable.h"
#include "service/scrambler.h"

#include <QtTest>

using namespace tdx;

// QTest::addColumn needs a registered metatype, so the Outcome enum must be declared before it can
// be a column.
Q_DECLARE_METATYPE(tdx::FlattenResult::Outcome)

class TestRequest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Worked example for the first row: the apostrophe becomes "&singile" and its "&" is
    // form-encoded as "%26". The blank becomes "+". The "+" is first escaped to "%2B", and form
    // encoding then turns that "%" into "%25", giving "%252B".
    void valuesTravelEncoded_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("wire");
        QTest::newRow("apostrophe blank plus") << "it's a+b"
                                               << "it%26singiles+a%252Bb";
        QTest::newRow("double quote") << "say \"hi\""
                                      << "say+%26doublehi%26double";
        QTest::newRow("korean") << "한결"
                                << "%ed%95%9c%ea%b2%b0";
        QTest::newRow("br and brackets") << "a<br>[b]"
                                         << "a%3cbr%3e%5bb%5d";
        // Letters, digits and `-_.*@$!()` pass through unchanged.
        QTest::newRow("unreserved") << "A-z_0.9*@$!()"
                                    << "A-z_0.9*@$!()";
    }
    void valuesTravelEncoded() {
        QFETCH(QString, value);
        QFETCH(QString, wire);
        QCOMPARE(encode_value(value), wire);
        // What the service decodes once is the value with the quote markers.
        QString marked = value;
        // The plus is replaced last and stays as the text "%2B", because a single form decode only
        // undoes the outer layer.
        marked.replace(QLatin1Char('\''), QStringLiteral("&singile"))
            .replace(QLatin1Char('"'), QStringLiteral("&double"))
            .replace(QLatin1Char('+'), QStringLiteral("%2B"));
        QCOMPARE(QString::fromUtf8(*officesim::wire::formDecode(wire.toLatin1())), marked);
    }

    // decode_value trims the blanks, form-decodes, and turns the markers back into quote
    // characters. An escape cut short gives no value rather than a partial string.
    void answerValuesAreDecoded() {
        QCOMPARE(*decode_value(QStringLiteral(" it%26singiles+a%26double ")),
                 QStringLiteral("it's a\""));
        QCOMPARE(*decode_value(QStringLiteral("%ed%95%9c")), QStringLiteral("한"));
        QCOMPARE(*decode_value(QStringLiteral("   ")), QString());
        QVERIFY(!decode_value(QStringLiteral("%e")));
    }

    void scramblerRoundTrips() {
        // Three characters become nine digits, and the empty string stays empty.
        QCOMPARE(scrambler::scramble(QStringLiteral("abc")), QStringLiteral("058057056"));
        QCOMPARE(scrambler::unscramble(QStringLiteral("058057056")), QStringLiteral("abc"));
        QCOMPARE(scrambler::scramble(QString()), QString());
        for (const QString &s :
             {QStringLiteral("zekvorn5!"), QStringLiteral("\\\\서버\\공유"), QStringLiteral("0")})
            QCOMPARE(scrambler::unscramble(scrambler::scramble(s)), s);
        // The service undoes it with the same keys.
        QCOMPARE(officesim::wire::unscrambleFixed(
                     scrambler::scramble(QStringLiteral("demo1234")).toLatin1()),
                 QByteArray("demo1234"));
        // A value typed by hand in plain text reads back as other characters, without failing.
        const QString garbled = scrambler::unscramble(QStringLiteral("abc12"));
        QCOMPARE(garbled.size(), 2);
        QVERIFY(garbled != QStringLiteral("abc12"));
    }

    // make_cercode calls the generator once per key. Here the lambda yields 12, 34 and 56 in
    // order, and they open the code as "123456".
    void requestCode() {
        QList<int> keys = {12, 34, 56};
        const QString code = make_cercode(QDateTime(QDate(2026, 12, 11), QTime(10, 0, 0)),
                                          [&] { return keys.takeFirst(); });
        QCOMPARE(code, QStringLiteral("123456050048050055048048051051050051052052052053"));
        // The simulator recovers the exact time from the code, so the digits after the keys carry
        // it.
        QCOMPARE(*officesim::wire::cercodeTime(code.toLatin1()),
                 QDateTime(QDate(2026, 12, 11), QTime(10, 0, 0)));
        // Keys of one digit are written with two.
        QList<int> small = {0, 5, 98};
        const QString c2 = make_cercode(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)),
                                        [&] { return small.takeFirst(); });
        QVERIFY(c2.startsWith(QStringLiteral("000598")));
        // The length is 48: six digits for the keys ("00", "05", "98") and the same 42 digits that
        // follow them in the first code.
        QCOMPARE(c2.size(), 48);
        QCOMPARE(*officesim::wire::cercodeTime(c2.toLatin1()),
                 QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    }

    // Names and values pair up by index. build wraps them in {"param":[{...}]} and appends off_id,
    // telNo and the given cercode after them.
    void requestJson() {
        RequestLists lists;
        lists.addName(QStringLiteral("pKind"));
        // Names are trimmed, so " passwd " is written as "passwd".
        lists.addName(QStringLiteral(" passwd "));
        lists.addValue(QStringLiteral("login"));
        // Values go through encode_value: "pa ss'" becomes "pa+ss%26singile".
        lists.addValue(QStringLiteral("pa ss'"));
        // With officeId empty, off_id takes the second field ("demo"). Setting officeId below
        // replaces it.
        Identity who{QString(), QStringLiteral("demo"), QStringLiteral("0212345678")};
        QCOMPARE(
            lists.build(who, QStringLiteral("C")),
            QStringLiteral("{\"param\":[{\"pKind\":\"login\",\"passwd\":\"pa+ss%26singile\","
                           "\"off_id\":\"demo\",\"telNo\":\"0212345678\",\"cercode\":\"C\"}]}"));
        who.officeId = QStringLiteral("hangyeol01");
        QVERIFY(lists.build(who, QStringLiteral("C"))
                    .contains(QStringLiteral("\"off_id\":\"hangyeol01\"")));
        lists.addValue(QStringLiteral("one too many"));
        // Three values against two names produce the word "discord" instead of JSON.
        QCOMPARE(lists.build(who, QStringLiteral("C")), QStringLiteral("discord"));
        // clear_request drops the names and values, but the identity fields are still written
        // because they come from `who`.
        lists.clear_request();
        QCOMPARE(lists.build(who, QStringLiteral("C")),
                 QStringLiteral("{\"param\":[{\"off_id\":\"hangyeol01\",\"telNo\":\"0212345678\","
                                "\"cercode\":\"C\"}]}"));
    }

    // Only the password value becomes "****". The rest of the JSON is left byte for byte.
    void secretsAreMaskedForLogs() {
        const QString json = QStringLiteral(
            "{\"param\":[{\"pKind\":\"login\",\"passwd\":\"demo1234\",\"off_id\":\"demo\"}]}");
        QCOMPARE(maskSecrets(json), QStringLiteral("{\"param\":[{\"pKind\":\"login\",\"passwd\":"
                                                   "\"****\",\"off_id\":\"demo\"}]}"));
        // Every listed name is masked, while "pwx" keeps its value even though it starts with
        // "pw", so names must match whole.
        for (const char *name : {"pw", "skb_pass", "hometax_pwd", "m_pwd"}) {
            const QString j =
                QStringLiteral("{\"%1\":\"secret\",\"pwx\":\"seen\"}").arg(QLatin1String(name));
            QVERIFY(!maskSecrets(j).contains(QStringLiteral("secret")));
            QVERIFY(maskSecrets(j).contains(QStringLiteral("seen")));
        }
    }

    // Each row gives the raw answer and the expected outcome, row count, column names and
    // first-row values.
    void flattening_data() {
        using O = FlattenResult::Outcome;
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<FlattenResult::Outcome>("outcome");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QStringList>("firstRow");
        const QStringList none;
        // "timeout" has 7 characters, under the 15-character limit, so it is Empty. Forty blanks
        // are Empty too, even though they are longer than 14 characters.
        QTest::newRow("timeout") << QByteArray("timeout") << O::Empty << 0 << none << none;
        QTest::newRow("blanks") << QByteArray(40, ' ') << O::Empty << 0 << none << none;
        // 14 characters are short even when their UTF-8 form is 42 bytes long; 15 are not.
        QTest::newRow("14 hangul") << QStringLiteral("가나다라마바사아자차카타파하").toUtf8()
                                   << O::Empty << 0 << none << none;
        QTest::newRow("15 hangul") << QStringLiteral("가나다라마바사아자차카타파하거").toUtf8()
                                   << O::NotJson << 0 << none << none;
        // Valid JSON that is not an object is NotJson. A string holding JSON is not unwrapped.
        QTest::newRow("json array")
            << QByteArray("[{\"return\":[{\"a\":\"1\"}]}]") << O::NotJson << 0 << none << none;
        QTest::newRow("json string") << QByteArray("\"{\\\"return\\\":[{\\\"a\\\":\\\"1\\\"}]}\"")
                                     << O::NotJson << 0 << none << none;
        QTest::newRow("json number")
            << QByteArray("12345678901234567890") << O::NotJson << 0 << none << none;
        // An object without "return" is BadShape, while "return": null has its own outcome.
        QTest::newRow("object without return")
            << QByteArray("{\"result\":\"complete\"}") << O::BadShape << 0 << none << none;
        QTest::newRow("return null")
            << QByteArray("{\"return\":null}") << O::NullReturn << 0 << none << none;
        // An empty array is a successful answer with no rows, and trailing blanks are accepted.
        QTest::newRow("empty array")
            << QByteArray("{\"return\":[]}  ") << O::Rows << 0 << none << none;
        // The text "null" inside a row is an ordinary value, not a missing answer.
        QTest::newRow("null row") << QByteArray("{\"return\":[{\"result\":\"null\"}]}") << O::Rows
                                  << 1 << QStringList{QStringLiteral("result")}
                                  << QStringList{QStringLiteral("null")};
        // %5b and %5d become fullwidth brackets, "%3cbr%3e" becomes CRLF, and "+it%26singile+"
        // decodes to " it' " and is then trimmed to "it'".
        QTest::newRow("brackets and br")
            << QByteArray("{\"return\":[{\"a\":\"%5bx%5d\",\"b\":\"l1%3cbr%3el2\",\"c\":\"+it%"
                          "26singile+\"}]}")
            << O::Rows << 1
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}
            << QStringList{QStringLiteral("［x］"), QStringLiteral("l1\r\nl2"),
                           QStringLiteral("it'")};
        // Every form of UTF-8 that is whole reads as its characters (bytes that are no UTF-8
        // are no value: see unreadableRowsEndTheAnswer).
        QTest::newRow("utf-8 edges")
            << QByteArray("{\"return\":[{\"emoji\":\"%f0%9f%98%80\",\"pct\":\"100%%\","
                          "\"nbsp\":\"%c2%a0y%e3%80%80\",\"raw\":\"\xea\xb0\x80%ea%b0%80\"}]}")
            << O::Rows << 1
            << QStringList{QStringLiteral("emoji"), QStringLiteral("pct"), QStringLiteral("nbsp"),
                           QStringLiteral("raw")}
            << QStringList{QString::fromUtf8("\xf0\x9f\x98\x80"), QStringLiteral("100%"),
                           QStringLiteral("y"), QStringLiteral("가가")};
        // Non-string JSON scalars are stored as their JSON text, with null as "null".
        QTest::newRow("json values")
            << QByteArray("{\"return\":[{\"n\":12,\"d\":1.5,\"t\":true,\"f\":false,\"z\":null}]}")
            << O::Rows << 1
            << QStringList{QStringLiteral("n"), QStringLiteral("d"), QStringLiteral("t"),
                           QStringLiteral("f"), QStringLiteral("z")}
            << QStringList{QStringLiteral("12"), QStringLiteral("1.5"), QStringLiteral("true"),
                           QStringLiteral("false"), QStringLiteral("null")};
        // A name outside ASCII (written here as its UTF-8 bytes) keeps its place among the others.
        QTest::newRow("korean name")
            << QByteArray(
                   "{\"return\":[{\"a\":\"1\",\"\xec\x9d\xb4\xeb\xa6\x84\":\"2\",\"b\":\"3\"}]}")
            << O::Rows << 1
            << QStringList{QStringLiteral("a"), QStringLiteral("이름"), QStringLiteral("b")}
            << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    }
    void flattening() {
        QFETCH(QByteArray, answer);
        QFETCH(FlattenResult::Outcome, outcome);
        QFETCH(int, rows);
        QFETCH(QStringList, columns);
        QFETCH(QStringList, firstRow);
        ResponseTable t;
        // The table starts with a stale column and 3 rows, so every case also checks that flatten
        // clears old content, even when the outcome is a failure.
        t.reset({QStringLiteral("stale")}, 3);
        QCOMPARE(flatten(answer, t).outcome, outcome);
        QCOMPARE(t.rowCount(), rows);
        QCOMPARE(t.columns(), columns);
        for (int c = 0; c < firstRow.size(); ++c)
            QCOMPARE(t.value(0, c), firstRow[c]);
    }

    // A hostile nesting must neither exhaust the stack nor pass for an answer.
    void deepNestingIsMalformed() {
        const QByteArray open(80000, '['), close(80000, ']');
        for (const QByteArray &answer :
             {QByteArray("{\"return\":") + open, QByteArray("{\"return\":[") + open + close + "]}",
              QByteArray("{\"return\":[{\"a\":") + QByteArray(40, '[') + QByteArray(40, ']') +
                  "}]}"}) {
            ResponseTable t;
            // The third answer is only 40 levels deep inside a single field, yet the whole answer
            // is NotJson. A one-level nested object in a field only fails its own row (see
            // unreadableRowsEndTheAnswer).
            QCOMPARE(flatten(answer, t).outcome, FlattenResult::Outcome::NotJson);
            QCOMPARE(t.rowCount(), 0);
        }
    }

    // Column names come from the first row, and later rows fill those columns by position.
    void rowsArePlacedByPosition() {
        ResponseTable t;
        const auto r =
            flatten("{\"return\":[{\"a\":\"1\",\"b\":\"2\"},{\"b\":\"3\",\"a\":\"4\",\"c\":\"5\"},"
                    "{\"a\":\"6\"}]}",
                    t);
        QCOMPARE(r.failedRow, -1);
        QCOMPARE(t.rowCount(), 3);
        // Row 1 lists "b" first, so its "3" lands under "a".
        QCOMPARE(t.value(1, QStringLiteral("a")), QStringLiteral("3")); // by position, not name
        QCOMPARE(t.value(1, QStringLiteral("b")), QStringLiteral("4"));
        // Row 1's third field "c" is dropped, and row 2's single field leaves "b" empty.
        QCOMPARE(t.columnCount(), 2); // the extra field of row 1 has no column
        QCOMPARE(t.value(2, QStringLiteral("b")), QString());
        // A field the answer lacks reads the first column.
        QCOMPARE(t.field_index(QStringLiteral("missing")), 0);
        QCOMPARE(t.value(0, QStringLiteral("missing")), QStringLiteral("1"));
        // A row past the end reads as an empty string.
        QCOMPARE(t.value(9, 0), QString());
    }

    // One row of many fields (a hostile or broken service) fills as many columns, each in its
    // place, and the rows after it are read by position as usual.
    void wideRowFlattens() {
        // 20000 fields, each named "f<i>" with value "v<i>".
        constexpr int kFields = 20000;
        QByteArray answer = "{\"return\":[{";
        for (int i = 0; i < kFields; ++i)
            answer += (i ? ",\"f" : "\"f") + QByteArray::number(i) + "\":\"v" +
                      QByteArray::number(i) + '"';
        answer += "},{\"x\":\"second\"}]}";
        ResponseTable t;
        const auto r = flatten(answer, t);
        QCOMPARE(r.outcome, FlattenResult::Outcome::Rows);
        QCOMPARE(r.failedRow, -1);
        QCOMPARE(t.rowCount(), 2);
        // Every field of the first row becomes a column, in order.
        QCOMPARE(t.columnCount(), kFields);
        QCOMPARE(t.columns().constLast(), QStringLiteral("f19999"));
        QCOMPARE(t.value(0, QStringLiteral("f12345")), QStringLiteral("v12345"));
        QCOMPARE(t.value(0, kFields - 1), QStringLiteral("v19999"));
        // The second row's only field fills column 0 by position, whatever its name, and column 1
        // stays empty.
        QCOMPARE(t.value(1, 0), QStringLiteral("second"));
        QCOMPARE(t.value(1, 1), QString());
    }

    // A row that cannot be read ends the answer: the rows before it stay, it and the rows after
    // it are dropped, so no caller reads their empty values as an answer.
    void unreadableRowsEndTheAnswer_data() {
        QTest::addColumn<QByteArray>("bad");
        QTest::newRow("not an object") << QByteArray("\"oops\"");
        QTest::newRow("array row") << QByteArray("[\"x\"]");
        QTest::newRow("bad hex") << QByteArray("{\"a\":\"%zz\"}");
        QTest::newRow("lone percent") << QByteArray("{\"a\":\"50%\"}");
        QTest::newRow("half escape") << QByteArray("{\"a\":\"x%4\"}");
        QTest::newRow("nested value") << QByteArray("{\"a\":{\"b\":\"1\"}}");
        // Bytes that are no UTF-8, escaped or raw, would read as "����": no value either.
        QTest::newRow("not utf-8") << QByteArray("{\"a\":\"%ff%fe%fd%fc\"}");
        QTest::newRow("cut sequence") << QByteArray("{\"a\":\"x%ea%b0\"}");
        QTest::newRow("overlong") << QByteArray("{\"a\":\"%c0%afz\"}");
        QTest::newRow("surrogate") << QByteArray("{\"a\":\"%ed%a0%80\"}");
        // A character split between an escaped lead byte and a raw continuation byte fails, while
        // whole characters in either form pass (see "utf-8 edges").
        QTest::newRow("escaped lead, raw trail") << QByteArray("{\"a\":\"%dd\xa2\"}");
        QTest::newRow("raw byte") << QByteArray("{\"a\":\"\xff\"}");
    }
    void unreadableRowsEndTheAnswer() {
        QFETCH(QByteArray, bad);
        ResponseTable t;
        // The bad row is second, so failedRow is 1. Only row 0 is kept, and the valid third row is
        // dropped with it.
        auto r = flatten("{\"return\":[{\"a\":\"1\"}," + bad + ",{\"a\":\"3\"}]}", t);
        QCOMPARE(r.outcome, FlattenResult::Outcome::Rows);
        QCOMPARE(r.failedRow, 1);
        QCOMPARE(t.rowCount(), 1);
        QCOMPARE(t.value(0, 0), QStringLiteral("1"));
        QCOMPARE(t.value(1, 0), QString());

        // The same table is reused; the bad row at index 0 leaves it empty, so the earlier row
        // does not survive.
        r = flatten("{\"return\":[" + bad + ",{\"a\":\"2\"}]}", t);
        QCOMPARE(r.failedRow, 0);
        QCOMPARE(t.rowCount(), 0);

        // A row without fields was read whole: it stays.
        r = flatten("{\"return\":[{},\"oops\",{}]}", t);
        // The empty object before the string counts as a row, so one row remains and failedRow
        // points at the string.
        QCOMPARE(r.failedRow, 1);
        QCOMPARE(t.rowCount(), 1);
    }
};

// The tests run under a QCoreApplication without widgets.
QTEST_GUILESS_MAIN(TestRequest)
#include "tst_request.moc"
