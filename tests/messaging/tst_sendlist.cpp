// The notice list window in the client: opened from the main view's link, filled from officesim,
// ticked, checked, saved, reloaded and exported, with every message checked as shown.
#include "messaging/kakaofrm.h"
#include "messaging/messagingfeature.h"
#include "messaging/sendlistfrm.h"
#include "officesim/demodata.h"
#include "officesim/records.h"
#include "support/client/clientrig.h"
#include "support/strings.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

using namespace tdx;
using namespace tdx::notice;
using namespace tdx::test;
using P = FakePrompter;
using Icon = Prompter::Icon;

namespace {

struct LoggedIn {
    // Builds the rig with the given number of directory customers, then starts it and logs in.
    // Every test therefore begins with a live session, and its row counts can be checked against
    // the number passed here.
    explicit LoggedIn(int customers = 30) : rig(customers) {
        rig.start();
        rig.login();
    }
    ClientRig rig;

    // Ticks a view row as a click on its box does.
    bool tick(TsendListFrm &w, int viewRow, bool on = true) {
        // Goes through the model's setData with CheckStateRole on the section of dc1, the same
        // path a click on the box takes. The model's own refusals, such as a row without a mobile
        // number, still apply, and the returned bool tells whether the tick was taken.
        NoticeModel &m = w.model();
        return m.setData(m.index(viewRow, NoticeModel::sectionOf(dc1)),
                         on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
    // Reads the send count label. The findChild result is used without a check, so the window must
    // hold a QLabel named l_sendCnt.
    QString sendCnt(TsendListFrm &w) {
        return w.findChild<QLabel *>(QStringLiteral("l_sendCnt"))->text();
    }
    // Journal entries of one request kind from the simulated server, oldest first; the tests take
    // last() to get the newest request.
    QList<officesim::JournalEntry> sent(const char *kind) {
        return rig.sim.journal().withKind(QString::fromLatin1(kind));
    }
    // Highest seq in kakao_batches, or -1 when the table is empty. Tests use it to reopen the
    // batch a save has just written.
    qint64 lastBatch() {
        QSqlQuery q = rig.sim.server().store().exec(
            QStringLiteral("SELECT seq FROM kakao_batches ORDER BY seq DESC LIMIT 1"), {});
        return q.next() ? q.value(0).toLongLong() : -1;
    }
};

// Error text expected when a tick is refused for a row whose number is missing or is not a mobile
// number.
const QString kNoMobile =
    QStringLiteral("수신번호가 입력되지 않았거나 수신번호가 휴대번호가 아닙니다.");

} // namespace

class TestSendList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Opens the list through the main view's link. It then checks the single directory load, the
    // visible columns and bands, amount formatting, read-only cells and the search box.
    void opensFromTheLinkAndFillsFromTheDirectory() {
        LoggedIn c(30);
        // The main view's "알림톡 보내기" opens AlimTalk, whose new batch opens the list.
        auto *link =
            c.rig.client.windowWidget().findChild<QLabel *>(QStringLiteral("alimTalkLink"));
        QVERIFY(link);
        QCOMPARE(link->text(), QStringLiteral("알림톡 보내기"));
        QTest::mouseClick(link, Qt::LeftButton);
        // The mark is taken after the link opens the AlimTalk window but before its new-batch
        // button is clicked. kindsSince(mark) then counts only the requests made by opening the
        // list, which is exactly one "customer" load.
        const qint64 mark = c.rig.sim.journal().lastSeq();
        QTest::mouseClick(
            c.rig.client.messaging().kakaoWindow()->findChild<QWidget *>(QStringLiteral("Image1")),
            Qt::LeftButton);
        TsendListFrm *w = c.rig.client.messaging().noticeList();
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("수신인 선택"));
        QCOMPARE(w->objectName(), QStringLiteral("sendListFrm"));
        // The directory was loaded once, whole, over HTTPS.
        QCOMPARE(c.rig.kindsSince(mark), strs({"customer"}));
        const auto load = c.sent("customer").last();
        QCOMPARE(load.field(QStringLiteral("total_mod")), QStringLiteral("total"));
        QCOMPARE(load.scheme, QStringLiteral("https"));
        // Thirty rows because LoggedIn was built with 30 customers and the load asked for the
        // whole directory (total_mod = total).
        QCOMPARE(w->model().rowCount(), 30);

        auto *grid = w->findChild<QTableView *>(QStringLiteral("pgrid"));
        QStringList captions, shown;
        // Walks every model column. captions keeps hidden columns too, so the business number
        // column can be found at 451; shown keeps only the columns the grid displays.
        for (int s = 0; s < grid->model()->columnCount(); ++s) {
            captions << grid->model()->headerData(s, Qt::Horizontal).toString();
            if (!grid->isColumnHidden(s))
                shown << captions.last();
        }
        QCOMPARE(shown, strs({"전체선택", "거래처명", "거래처구분", "수신번호", "발송건수",
                              "납부금액", "전자납부번호", "납부계좌1", "납부계좌2", "납부계좌3",
                              "납부계좌4", "납부서", "신고서"}));
        // The business number column exists in the model but is not in the shown list above, so it
        // is hidden.
        QCOMPARE(captions[NoticeModel::sectionOf(dc14)], QStringLiteral("사업자번호"));
        QStringList bands;
        // Adds a band name only when it differs from the previous one, so runs of columns sharing
        // a band collapse. dc1..dc13 collapse into four bands.
        for (int col = dc1; col <= dc13; ++col)
            if (bands.isEmpty() || bands.last() != NoticeModel::band(col))
                bands << NoticeModel::band(col);
        QCOMPARE(bands, strs({"발송여부", "수신인", "변수", "링크"}));
        // The band header widget has one label per band. The fourth label is empty even though the
        // model's band name for those columns is not.
        QStringList bandCaptions;
        for (QLabel *l :
             w->findChild<QWidget *>(QStringLiteral("pgridBands"))->findChildren<QLabel *>())
            bandCaptions << l->text();
        QCOMPARE(bandCaptions, strs({"발송여부", "수신인", "변수", ""}));
        QCOMPARE(w->findChild<QLabel *>(QStringLiteral("hintLabel"))->text(),
                 QStringLiteral("※ 홈택스에서 납부서를 PDF파일로 출력해서 일괄 등록해 주세요."));
        QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("txt_search"))->text(),
                 QStringLiteral("수신인(거래처명), 수신번호로 검색"));
        // Empty amounts show "0", amounts with separators.
        NoticeModel &m = w->model();
        // An empty amount displays as "0". After the edit below, the stored "1250000" displays
        // with thousands separators as "1,250,000".
        QCOMPARE(m.index(0, NoticeModel::sectionOf(dc6)).data().toString(), QStringLiteral("0"));
        QVERIFY(m.setData(m.index(0, NoticeModel::sectionOf(dc6)), QStringLiteral("1250000"),
                          Qt::EditRole));
        QCOMPARE(m.index(0, NoticeModel::sectionOf(dc6)).data().toString(),
                 QStringLiteral("1,250,000"));
        // Names and numbers are read-only.
        QVERIFY(
            !m.setData(m.index(0, NoticeModel::sectionOf(dc2)), QStringLiteral("x"), Qt::EditRole));
        // Searching while the box shows its hint searches for the hint: no row has it.
        auto *find = w->findChild<QPushButton *>(QStringLiteral("searchButton"));
        // The search box still holds its hint text, and searching for that text matches no row.
        QTest::mouseClick(find, Qt::LeftButton);
        QCOMPARE(m.rowCount(), 0);
        // Taken from list() and not through the view, because the failed search has hidden every
        // row while the list still holds them all.
        const QString company = m.list().row(3)[dc2];
        enter(w->findChild<QLineEdit *>(QStringLiteral("txt_search")), company);
        QTest::mouseClick(find, Qt::LeftButton);
        QVERIFY(m.rowCount() >= 1);
        // Each shown row is mapped back through listRow. contains, not equality, is checked
        // because a search may also keep names that merely include the company name.
        for (int r = 0; r < m.rowCount(); ++r)
            QVERIFY(m.list().row(m.listRow(r))[dc2].contains(company));
        w->reject();
    }

    void ticksCountsAndSavesWhatWasTicked() {
        LoggedIn c(30);
        // A fresh batch: seq 0, a due date that must appear in s_limit, no preset customer or
        // numbers, and a type text that the save must send as s_type.
        TsendListFrm w(c.rig.ctx, {0,
                                   QStringLiteral("1"),
                                   QStringLiteral("2024-07-25"),
                                   {},
                                   {},
                                   1,
                                   QStringLiteral("2024년 1기 확정")});
        w.show();
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("s_limit"))->text(),
                 QStringLiteral("2024-07-25"));
        NoticeModel &m = w.model();
        int noMobile = -1;
        QList<int> mobiles;
        // Splits the view rows by tickAllowed. mobiles collects the rows that may be ticked;
        // noMobile ends as the last row that may not, or -1 when every row has a mobile number.
        for (int r = 0; r < m.rowCount(); ++r) {
            if (tickAllowed(m.list().row(m.listRow(r))))
                mobiles << r;
            else
                noMobile = r;
        }
        QVERIFY(mobiles.size() >= 3);

        // Saving with nothing ticked.
        c.rig.prompter.clear();
        // Image5 is the save button. With nothing ticked it shows only the zero-count error and
        // asks no question.
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Image5")), Qt::LeftButton);
        QCOMPARE(
            c.rig.prompter.prompts(),
            QList<P::Prompt>{P::msg(QStringLiteral("발송건수가 0건입니다. 발송체크를 해주세요."),
                                    QStringLiteral("오류"), Icon::Error)});

        // A row without a mobile number refuses its tick.
        if (noMobile < 0) {
            w.addRow();
            noMobile = m.rowCount() - 1;
        }
        c.rig.prompter.clear();
        // The refused tick shows one error, leaves the row unticked and keeps the count at "0".
        QVERIFY(!c.tick(w, noMobile));
        QCOMPARE(c.rig.prompter.prompts(),
                 QList<P::Prompt>{P::msg(kNoMobile, QStringLiteral("오류"), Icon::Error)});
        QVERIFY(!m.list().row(m.listRow(noMobile)).ticked);
        QCOMPARE(c.sendCnt(w), QStringLiteral("0"));

        // Ticks the first three allowed rows, which moves the count label to "3".
        for (int r : mobiles.mid(0, 3))
            QVERIFY(c.tick(w, r));
        QCOMPARE(c.sendCnt(w), QStringLiteral("3"));
        // Gives only the second ticked row a payment number. The save below then sends bank1 as
        // "|0126-1||": one value per ticked row, each followed by '|', with the first and third
        // empty.
        m.setData(m.index(mobiles[1], NoticeModel::sectionOf(dc7)), QStringLiteral("0126-1"),
                  Qt::EditRole);

        // Cancel at the question sends nothing.
        c.rig.prompter.clear();
        // Cancel at the save question must send no insert_kakao request.
        c.rig.prompter.answer(Prompter::Answer::Cancel);
        w.Image5Click();
        QCOMPARE(c.rig.prompter.last(),
                 P::question(QStringLiteral("저장 하시겠습니까?"), QStringLiteral("저장")));
        QVERIFY(c.sent("insert_kakao").isEmpty());

        // With Ok the batch is saved in one request and the dialog closes as Accepted.
        c.rig.prompter.answerOk();
        w.Image5Click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        const auto saved = c.sent("insert_kakao");
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved[0].field(QStringLiteral("s_cnt")), QStringLiteral("3"));
        QCOMPARE(saved[0].field(QStringLiteral("s_kind")), QStringLiteral("1"));
        QCOMPARE(saved[0].field(QStringLiteral("s_type")), QStringLiteral("2024년 1기 확정"));
        QCOMPARE(saved[0].field(QStringLiteral("s_limit")), QStringLiteral("2024-07-25"));
        QCOMPARE(saved[0].field(QStringLiteral("user_id")), QStringLiteral("demo"));
        // Expected m_com and m_hp: each ticked row's value followed by '|' and joined with
        // nothing. Three rows A, B and C give "A|B|C|".
        QStringList names, numbers;
        for (int r : mobiles.mid(0, 3)) {
            names << m.list().row(m.listRow(r))[dc2] + QLatin1Char('|');
            numbers << m.list().row(m.listRow(r))[dc4] + QLatin1Char('|');
        }
        QCOMPARE(saved[0].field(QStringLiteral("m_com")), names.join(QString()));
        QCOMPARE(saved[0].field(QStringLiteral("m_hp")), numbers.join(QString()));
        QCOMPARE(saved[0].field(QStringLiteral("bank1")), QStringLiteral("|0126-1||"));

        // Reopened, the batch shows its rows unticked; saving at once finds nothing to send.
        const int seq = int(c.lastBatch());
        TsendListFrm again(c.rig.ctx, {seq, QStringLiteral("1"), {}, {}, {}, 1, {}});
        again.show();
        QCOMPARE(again.model().rowCount(), 3);
        for (int r = 0; r < 3; ++r) {
            QVERIFY(!again.model().list().row(r).ticked);
            QCOMPARE(again.model().list().row(r)[dc2], m.list().row(m.listRow(mobiles[r]))[dc2]);
        }
        QCOMPARE(again.findChild<QLabel *>(QStringLiteral("s_type"))->text(),
                 QStringLiteral("2024년 1기 확정"));
        QCOMPARE(again.findChild<QLineEdit *>(QStringLiteral("s_limit"))->text(),
                 QStringLiteral("2024-07-25"));
        c.rig.prompter.clear();
        // Saving at once reports the zero count again, because reloaded rows are unticked.
        again.Image5Click();
        QCOMPARE(c.rig.prompter.texts(), strs({"발송건수가 0건입니다. 발송체크를 해주세요."}));

        // The batch load was the last answer; the picker still lists the directory, loaded for it.
        again.cellDoubleClicked(0, dc2);
        again.searchCustomers(true);
        QCOMPARE(again.findChild<QTableWidget *>(QStringLiteral("pgrid2"))->rowCount(), 30);
        again.findChild<QWidget *>(QStringLiteral("f_customer"))->hide();

        // "전체선택" ticks the row with a payment number only, a second click clears it.
        auto *grid = again.findChild<QTableView *>(QStringLiteral("pgrid"));
        // Header section 0 is the select-all box. It ticks only row 1, the one given a payment
        // number before the save; the second click clears it.
        grid->horizontalHeader()->sectionClicked(0);
        QCOMPARE(c.sendCnt(again), QStringLiteral("1"));
        QVERIFY(again.model().list().row(1).ticked);
        grid->horizontalHeader()->sectionClicked(0);
        QCOMPARE(c.sendCnt(again), QStringLiteral("0"));

        // A failed save says so and keeps the window open.
        again.model().setData(again.model().index(0, 0), Qt::Checked, Qt::CheckStateRole);
        // Every get_data.php request now answers 500. The save must show "저장불가" and leave the
        // dialog not Accepted.
        c.rig.sim.server().route(
            QStringLiteral("/Tandrivox/get_data.php"),
            [](const officesim::Request &) { return officesim::Response::text({}, 500); });
        c.rig.prompter.clear();
        c.rig.prompter.answerOk();
        again.Image5Click();
        QCOMPARE(c.rig.prompter.last(),
                 P::msg(QStringLiteral("저장불가"), QStringLiteral("오류"), Icon::Error));
        QVERIFY(again.result() != int(QDialog::Accepted));
    }

    // Opens the window for one preset customer with preset numbers, then loads "my customers" and
    // deletes a row.
    void presetCustomerMyCustomersAndRowCommands() {
        LoggedIn c(20);
        // Inserts a customer for the demo office; its returned number is passed to the window as
        // the preset customer.
        officesim::Record r;
        r[QStringLiteral("m_com")] = QStringLiteral("프리셋상사");
        r[QStringLiteral("m_tel")] = QStringLiteral("0212345000");
        r[QStringLiteral("m_comNum")] = QStringLiteral("222-33-44444");
        r[QStringLiteral("m_gubun")] = QStringLiteral("0");
        const qint64 m = officesim::insertCustomer(
            c.rig.sim.server().store(), QString::fromLatin1(officesim::Demo::kOffice), r);
        const qint64 mark = c.rig.sim.journal().lastSeq();
        // The fourth field is the preset customer number and the fifth its numbers, separated by a
        // comma.
        TsendListFrm w(c.rig.ctx, {0,
                                   QStringLiteral("1"),
                                   QStringLiteral("2024-08-26"),
                                   QString::number(m),
                                   QStringLiteral("01011112222,01033334444"),
                                   1,
                                   {}});
        w.show();
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("s_limit"))->text(),
                 QStringLiteral("2024-08-26"));
        // Only select_customer is requested, for that customer number. Its single row shows the
        // two numbers dashed and joined by '/': "01011112222,01033334444" becomes
        // "010-1111-2222/010-3333-4444".
        QCOMPARE(c.rig.kindsSince(mark), strs({"select_customer"}));
        QCOMPARE(c.sent("select_customer").last().field(QStringLiteral("m_num")),
                 QString::number(m));
        NoticeModel &model = w.model();
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.list().row(0)[dc2], QStringLiteral("프리셋상사"));
        QCOMPARE(model.list().row(0)[dc4], QStringLiteral("010-1111-2222/010-3333-4444"));
        QVERIFY(!model.list().row(0).ticked);

        // My customers: asked, loaded with the user's number, only theirs kept.
        c.rig.prompter.clear();
        // Image27 asks first, then loads the directory with u_num 1. The row count must equal
        // exactly the count of this office's customers with u_num 1.
        c.rig.prompter.answerOk();
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Image27")), Qt::LeftButton);
        QCOMPARE(c.rig.prompter.last(), P::question(QStringLiteral("내거래처만 불러오시겠습니까?"),
                                                    QStringLiteral("알림")));
        const auto load = c.sent("customer").last();
        QCOMPARE(load.field(QStringLiteral("total_mod")), QStringLiteral("total"));
        QCOMPARE(load.field(QStringLiteral("u_num")), QStringLiteral("1"));
        QSqlQuery q = c.rig.sim.server().store().exec(
            QStringLiteral("SELECT COUNT(*) FROM customers WHERE off_id = ? AND u_num = 1"),
            {QString::fromLatin1(officesim::Demo::kOffice)});
        QVERIFY(q.next());
        QVERIFY(q.value(0).toInt() > 0);
        QCOMPARE(model.rowCount(), q.value(0).toInt());

        // Deleting the focused row asks first.
        const int before = model.rowCount();
        // Deletion acts on the grid's current row, so row 0 is made current first. Cancel keeps
        // the count; Ok removes one row.
        auto *grid = w.findChild<QTableView *>(QStringLiteral("pgrid"));
        grid->setCurrentIndex(model.index(0, 1));
        c.rig.prompter.clear();
        c.rig.prompter.answer(Prompter::Answer::Cancel);
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("deleteRowButton")),
                          Qt::LeftButton);
        QCOMPARE(c.rig.prompter.last(),
                 P::question(QStringLiteral("해당열을 삭제하시겠습니까?"), QStringLiteral("삭제")));
        QCOMPARE(model.rowCount(), before);
        c.rig.prompter.answerOk();
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("deleteRowButton")),
                          Qt::LeftButton);
        QCOMPARE(model.rowCount(), before - 1);
    }

    void exportOpensTheWrittenWorkbook() {
        LoggedIn c(40);
        // Built with 40 customers and 3 as the sixth field. The combo then narrows the view to the
        // corporate rows only, so the number shown must be between 0 and 40.
        TsendListFrm w(c.rig.ctx, {0, QStringLiteral("1"), {}, {}, {}, 3, {}});
        w.show();
        w.findChild<QComboBox *>(QStringLiteral("cxComboBox2"))
            ->setCurrentText(QStringLiteral("법인"));
        const int shown = w.model().rowCount();
        QVERIFY(shown > 0 && shown < 40);
        // Image10 writes the workbook and asks the launcher once to open that path. Its file must
        // exist and end in tmp/accountbank.xlsx.
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Image10")), Qt::LeftButton);
        const auto opened = c.rig.launcher.callsOf(QStringLiteral("path"));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].target, w.exportedFile());
        QVERIFY(QFile::exists(w.exportedFile()));
        QVERIFY(w.exportedFile().endsWith(QStringLiteral("tmp/accountbank.xlsx")));
        // Row count of the sheet: the header and the shown (corporate) rows.
        QProcess p;
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), w.exportedFile(),
                                          QStringLiteral("xl/worksheets/sheet1.xml")});
        QVERIFY(p.waitForFinished(10000));
        const QByteArray sheet = p.readAllStandardOutput();
        QCOMPARE(int(sheet.count("<row ")), shown + 1);
        QVERIFY(c.rig.prompter.prompts().isEmpty());
    }

    void attachmentsUploadAndDelete() {
        LoggedIn c(6);
        TsendListFrm w(c.rig.ctx,
                       {0, QStringLiteral("1"), {}, {}, {}, 1, QStringLiteral("2018년 1기 확정")});
        w.show();
        NoticeModel &m = w.model();
        auto *panel = w.findChild<QWidget *>(QStringLiteral("f_fileupload"));
        auto click = [&](const char *name) {
            QTest::mouseClick(w.findChild<QPushButton *>(QString::fromLatin1(name)),
                              Qt::LeftButton);
        };
        // Row 0's business number goes into the uploaded file's name, so it must not be empty.
        const QString business = m.list().row(0)[dc14];
        QVERIFY(!business.isEmpty());

        // Double-clicking the notice column opens the upload panel. While that panel is open, a
        // double-click on a name cell must not open the picker over it.
        w.cellDoubleClicked(0, dc12);
        QVERIFY(panel->isVisible());
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("fileUploadCaption"))->text(),
                 QStringLiteral("납부서 파일 업로드"));
        // Another overlay cannot open over it.
        w.cellDoubleClicked(0, dc2);
        QVERIFY(!w.findChild<QWidget *>(QStringLiteral("f_customer"))->isVisible());

        c.rig.prompter.clear();
        // Uploading before any file is chosen only reports that a file must be chosen, without
        // asking the upload question.
        click("uploadButton");
        QCOMPARE(c.rig.prompter.prompts(),
                 QList<P::Prompt>{P::msg(QStringLiteral("파일을 먼저 선택하세요."),
                                         QStringLiteral("알림"), Icon::Error)});
        // The fake file dialog returns a path that was never written. The upload question is asked
        // and then the missing file is reported.
        c.rig.files.files = QStringList{c.rig.app.file(QStringLiteral("gone.pdf"))};
        click("chooseFile");
        c.rig.prompter.clear();
        c.rig.prompter.answerOk();
        click("uploadButton");
        QCOMPARE(c.rig.prompter.prompts(),
                 (QList<P::Prompt>{
                     P::question(QStringLiteral("업로드 하시겠습니까?"), QStringLiteral("알림")),
                     P::msg(QStringLiteral("파일이 존재하지 않습니다."), QStringLiteral("알림"),
                            Icon::Error)}));

        // The file's content is 15 bytes: 8 for "%PDF-1.4", 1 for the space and 6 for "notice".
        // That matches the size checked in uploads below.
        const QString pdf = c.rig.app.file(QStringLiteral("notice.pdf"));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 notice");
        f.close();
        c.rig.files.files = QStringList{pdf};
        click("chooseFile");
        c.rig.prompter.clear();
        c.rig.prompter.answerOk();
        click("uploadButton");
        // After the upload, the row's notice cell reads "완료" and dc15 holds the name without
        // extension. The uploads table stores that name with ".pdf", and the panel closes.
        const QString name = QStringLiteral("1-201812-") + business + QStringLiteral("-1");
        QCOMPARE(m.list().row(0)[dc12], QStringLiteral("완료"));
        QCOMPARE(m.list().row(0)[dc15], name);
        QVERIFY(!panel->isVisible());
        QSqlQuery q = c.rig.sim.server().store().exec(
            QStringLiteral("SELECT filename, size FROM uploads"), {});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), name + QStringLiteral(".pdf"));
        QCOMPARE(q.value(1).toInt(), 15);

        // A row without a business number cannot upload: its file would be every such row's.
        w.addRow();
        const int blank = m.rowCount() - 1;
        w.cellDoubleClicked(blank, dc13);
        QCOMPARE(w.findChild<QLabel *>(QStringLiteral("fileUploadCaption"))->text(),
                 QStringLiteral("신고서 파일 업로드"));
        click("chooseFile");
        c.rig.prompter.clear();
        c.rig.prompter.answerOk();
        click("uploadButton");
        QCOMPARE(c.rig.prompter.last(),
                 P::msg(QStringLiteral("사업자번호가 없어 업로드할 수 없습니다."),
                        QStringLiteral("알림"), Icon::Error));
        QCOMPARE(c.rig.sim.journal().withPath(QStringLiteral("/Tandrivox/upload_ok.php")).size(),
                 1);
        // Nothing to delete there; the panel stays.
        c.rig.prompter.clear();
        // Image26 deletes the row's file. With nothing uploaded it warns and keeps the panel open;
        // uploadCancel closes it.
        click("Image26");
        QCOMPARE(c.rig.prompter.prompts(),
                 QList<P::Prompt>{P::msg(QStringLiteral("삭제할 파일이 없습니다."),
                                         QStringLiteral("알림"), Icon::Warning)});
        QVERIFY(panel->isVisible());
        click("uploadCancel");
        QVERIFY(!panel->isVisible());

        // Deleting the uploaded notice clears its mark and name.
        w.cellDoubleClicked(0, dc12);
        c.rig.prompter.clear();
        c.rig.prompter.answerOk();
        click("Image26");
        QCOMPARE(c.rig.prompter.last(),
                 P::question(QStringLiteral("삭제하시겠습니까?"), QStringLiteral("알림")));
        QCOMPARE(m.list().row(0)[dc12], QString());
        QCOMPARE(m.list().row(0)[dc15], QString());
        QVERIFY(!panel->isVisible());
    }

    void pickerAndNumberPanel() {
        LoggedIn c(10);
        // A customer with a mobile, a second mobile under m_hp_ceo, a landline and a business
        // number. The number panel later shows all three.
        officesim::Record r;
        r[QStringLiteral("m_com")] = QStringLiteral("피커상사");
        r[QStringLiteral("m_tel")] = QStringLiteral("0212345000");
        r[QStringLiteral("m_hp")] = QStringLiteral("01011112222");
        r[QStringLiteral("m_hp_ceo")] = QStringLiteral("01077778888");
        r[QStringLiteral("m_comNum")] = QStringLiteral("111-22-33333");
        r[QStringLiteral("m_gubun")] = QStringLiteral("0");
        officesim::insertCustomer(c.rig.sim.server().store(),
                                  QString::fromLatin1(officesim::Demo::kOffice), r);
        TsendListFrm w(c.rig.ctx, {0, QStringLiteral("1"), {}, {}, {}, 1, {}});
        w.show();
        NoticeModel &m = w.model();
        // rows counts the directory rows, including this customer. addRow appends a blank row at
        // index rows, which the picker fills.
        const int rows = m.rowCount();
        w.addRow();
        QCOMPARE(m.rowCount(), rows + 1);

        // The picker: an empty search keeps none, "All" every customer, a search its matches.
        w.cellDoubleClicked(rows, dc2);
        auto *picker = w.findChild<QTableWidget *>(QStringLiteral("pgrid2"));
        QVERIFY(w.findChild<QWidget *>(QStringLiteral("f_customer"))->isVisible());
        // An empty search keeps no customer, while "All" lists every directory customer. The
        // padded search text still matches exactly one customer.
        w.searchCustomers(false);
        QCOMPARE(picker->rowCount(), 0);
        w.searchCustomers(true);
        QCOMPARE(picker->rowCount(), rows);
        w.findChild<QLineEdit *>(QStringLiteral("pickerSearch"))->setText(QStringLiteral(" 피커 "));
        w.searchCustomers(false);
        QCOMPARE(picker->rowCount(), 1);
        c.rig.prompter.clear();
        // Picking the customer warns once about a duplicate business number, because the directory
        // row already holds it. The row is written anyway with dashed mobile and the type text for
        // m_gubun "0", and the picker closes.
        w.pgrid2CellDblClick(0);
        // The customer is already in the list (its directory row): warned once, written anyway.
        QCOMPARE(c.rig.prompter.prompts(),
                 QList<P::Prompt>{P::msg(QStringLiteral("사업자등록번호 중복입니다."),
                                         QStringLiteral("오류"), Icon::Warning)});
        const NoticeRow &picked = m.list().row(rows);
        QCOMPARE(picked[dc2], QStringLiteral("피커상사"));
        QCOMPARE(picked[dc3], QStringLiteral("법인"));
        QCOMPARE(picked[dc4], QStringLiteral("010-1111-2222"));
        QCOMPARE(picked[dc14], QStringLiteral("111-22-33333"));
        QVERIFY(!w.findChild<QWidget *>(QStringLiteral("f_customer"))->isVisible());

        // The number panel: the stored numbers, the row's number ticked.
        w.cellDoubleClicked(rows, dc4);
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("cxTel1"))->text(),
                 QStringLiteral("010-1111-2222"));
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("cxtel2"))->text(),
                 QStringLiteral("010-7777-8888"));
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("cxtel3"))->text(),
                 QStringLiteral("02-1234-5000"));
        QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("c_chk1"))->toolTip(),
                 QStringLiteral("check"));
        c.rig.prompter.clear();
        // The third number is a landline. Ticking it is refused with one error, and its tooltip
        // stays "uncheck".
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("c_chk3")), Qt::LeftButton);
        QCOMPARE(c.rig.prompter.prompts(),
                 QList<P::Prompt>{P::msg(QStringLiteral("휴대번호만 가능합니다."),
                                         QStringLiteral("알림"), Icon::Error)});
        QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("c_chk3"))->toolTip(),
                 QStringLiteral("uncheck"));
        // Ticks the second mobile and saves. update_tel sends the four stored values undashed. The
        // row then shows both mobiles joined by '/' with send count "2", and the panel closes.
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("c_chk2")), Qt::LeftButton);
        c.rig.prompter.answerOk();
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Image31")), Qt::LeftButton);
        QCOMPARE(c.rig.prompter.last(),
                 P::question(QStringLiteral("저장 하시겠습니까?"), QStringLiteral("저장")));
        const auto upd = c.sent("update_tel");
        QCOMPARE(upd.size(), 1);
        QCOMPARE(upd[0].field(QStringLiteral("m_comNum")), QStringLiteral("111-22-33333"));
        QCOMPARE(upd[0].field(QStringLiteral("m_hp")), QStringLiteral("01011112222"));
        QCOMPARE(upd[0].field(QStringLiteral("m_hp_ceo")), QStringLiteral("01077778888"));
        QCOMPARE(upd[0].field(QStringLiteral("m_tel")), QStringLiteral("0212345000"));
        QCOMPARE(m.list().row(rows)[dc4], QStringLiteral("010-1111-2222/010-7777-8888"));
        QCOMPARE(m.list().row(rows)[dc5], QStringLiteral("2"));
        QVERIFY(!w.findChild<QWidget *>(QStringLiteral("f_receive"))->isVisible());

        // When the stored numbers could not be read, Save must not wipe them with empty boxes.
        c.rig.sim.server().route(
            QStringLiteral("/Tandrivox/get_data.php"),
            [](const officesim::Request &) { return officesim::Response::text({}, 500); });
        c.rig.prompter.clear();
        w.cellDoubleClicked(rows, dc4);
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("cxTel1"))->text(), QString());
        c.rig.prompter.clear();
        c.rig.prompter.answerOk();
        w.Image31Click();
        QCOMPARE(c.rig.prompter.last(),
                 P::msg(QStringLiteral("저장불가"), QStringLiteral("오류"), Icon::Error));
        QCOMPARE(m.list().row(rows)[dc4], QStringLiteral("010-1111-2222/010-7777-8888"));
    }
};

QTEST_MAIN(TestSendList)
#include "tst_sendlist.moc"
