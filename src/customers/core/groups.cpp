/*
 * Helpers for the bookmark marker text, group member text and group editor path, a folder-name
 * sanitizer for companies, and GroupActions, which changes bookmarks and groups through the
 * service and the CustomerList it was given. set_bookmark edits the directory's marker cell before
 * the request and puts the old text back unless the service answers "complete" or "exist".
 * add_group and group_delete reload the list's groups after a confirmed change. openCompanyFolder
 * takes the shared folder from settings, maps a "\\\\" root to a drive where it can, then creates
 * and opens a per-company folder below it.
 */
#include "customers/core/groups.h"

#include "customers/core/customerlist.h"
#include "service/textutil.h"
#include "session/appcontext.h"

#include <QDir>
#include <QRegularExpression>

namespace tdx {

namespace {
const QString kNotice = QStringLiteral("알림");
constexpr int kBookmarkColumn = 15;
} // namespace

namespace bookmark {

QString added(const QString &marker, const QString &user) {
    // An empty marker or "0" starts a fresh ",user,". Otherwise the marker is expected to end in a
    // comma, so ",12," plus 34 gives ",12,34,". Nothing here stops the user from being added
    // twice.
    if (!marker.isEmpty() && marker != QLatin1String("0"))
        return marker + user + QLatin1Char(',');
    return QLatin1Char(',') + user + QLatin1Char(',');
}

QString removed(const QString &marker, const QString &user) {
    QString m = marker;
    // ",12,34," without 34 gives ",12,"; removing the only user leaves ",". trimmed() strips only
    // white space, not commas.
    m.replace(QLatin1Char(',') + user + QLatin1Char(','), QStringLiteral(","));
    return m.trimmed();
}

bool contains(const QString &marker, const QString &user) {
    // The surrounding commas keep user 3 from matching ",34,". An empty user never matches.
    return !user.isEmpty() && marker.contains(QLatin1Char(',') + user + QLatin1Char(','));
}

} // namespace bookmark

namespace group {

QString membersText(const QString &mNums) {
    QString m = mNums;
    if (m.startsWith(QLatin1Char(',')))
        m.remove(0, 1);
    if (m.endsWith(QLatin1Char(',')))
        m.chop(1);
    return m;
}

int memberCount(const QString &membersText) {
    int n = 0;
    for (const QString &part : membersText.split(QLatin1Char(',')))
        n += part.trimmed().isEmpty() ? 0 : 1;
    return n;
}

QString editorPath(const QString &office, const QString &user, const QString &group) {
    // Each value goes through queryValue. The group number is included only when one is given.
    QString path = QStringLiteral("/brisdel/call/toGroupList.php?off_id=") + queryValue(office);
    if (!group.isEmpty())
        path += QStringLiteral("&g_num=") + queryValue(group);
    return path + QStringLiteral("&u_num=") + queryValue(user);
}

} // namespace group

QString companyFolderName(const QString &company) {
    QString name;
    for (QChar c : company.trimmed()) {
        static const QString refused = QStringLiteral("\\/:*?\"<>|");
        name += c.unicode() < 0x20 || refused.contains(c) ? QLatin1Char('_') : c;
    }
    // This runs after the character pass, so "a..b" becomes "a_b".
    name.replace(QStringLiteral(".."), QStringLiteral("_"));
    // Trailing dots and blanks are removed; for example "..." becomes "_." and then "_".
    while (!name.isEmpty() && (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '))))
        name.chop(1);
    static const QRegularExpression reserved(
        QStringLiteral("^(con|prn|aux|nul|com[1-9]|lpt[1-9])(\\..*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    // For example "CON.txt" becomes "_CON.txt", and an empty result becomes "_".
    if (name.isEmpty() || reserved.match(name).hasMatch())
        name.prepend(QLatin1Char('_'));
    return name;
}

GroupActions::GroupActions(AppContext &ctx, CustomerList &list) : m_ctx(ctx), m_list(list) {}

bool GroupActions::bookmarked(const QString &customer) const {
    const PhoneDirectory &d = m_list.directory();
    const long row = d.find(customer);
    // This reads the list's current marker, so an edit made at the start of set_bookmark is
    // already visible here.
    return row >= 0 &&
           bookmark::contains(d.cell(std::size_t(row), kBookmarkColumn), m_ctx.session.user.number);
}

GroupActions::Bookmark GroupActions::set_bookmark(const QString &customer, const QString &action) {
    // Only "reg" adds; any other action text removes.
    const bool add = action == QLatin1String("reg");
    const QString &user = m_ctx.session.user.number;
    PhoneDirectory &d = m_list.directory();
    const long row = d.find(customer);
    // The old marker is kept to restore it. A customer who is not loaded still gets the request,
    // but no cell is changed.
    const QString before = row >= 0 ? d.cell(std::size_t(row), kBookmarkColumn) : QString();
    if (row >= 0)
        d.setCell(std::size_t(row), kBookmarkColumn,
                  add ? bookmark::added(before, user) : bookmark::removed(before, user));
    Bookmark result = Bookmark::Failed;
    m_ctx.mainFrm().guard(QStringLiteral("set_bookmark"), [&] {
        const ResponseTable t = m_ctx.service.send(
            operation(QStringLiteral("update_bookmark")),
            {{QStringLiteral("u_num"), user},
             {QStringLiteral("m_num"), customer},
             {QStringLiteral("m_reg"), add ? QStringLiteral("reg") : QStringLiteral("clear")}});
        const QString answer = t.first();
        // "exist" leaves the bookmark counter unchanged.
        if (answer == QLatin1String("exist")) {
            m_ctx.prompter.message(QStringLiteral("이미 즐겨찾기에 등록되어 있습니다."), kNotice);
            result = Bookmark::AlreadyThere;
            return;
        }
        // Only a confirmed change counts: a refusal, an empty answer or a failed request leaves
        // the customer as the service still has it.
        if (answer != QLatin1String("complete"))
            return;
        UserRecord &u = m_ctx.session.user;
        // The counter text is adjusted by one and stored again as a number string.
        u.bookmarked = QString::number(u.bookmarked.toLongLong() + (add ? 1 : -1));
        m_ctx.prompter.message(add ? QStringLiteral("즐거찾기에 등록되었습니다.")
                                   : QStringLiteral("즐거찾기에 해제되었습니다."),
                               kNotice);
        result = add ? Bookmark::Added : Bookmark::Removed;
    });
    // Failed also covers a guard failure, because result keeps its initial value.
    if (result == Bookmark::Failed) {
        if (row >= 0)
            d.setCell(std::size_t(row), kBookmarkColumn, before);
        m_ctx.prompter.message(QStringLiteral("북마크 업데이트 오류"), kNotice,
                               Prompter::Icon::Error);
    } else if (result == Bookmark::AlreadyThere && row >= 0) {
        // The service has the mark already: the list shows it once.
        d.setCell(std::size_t(row), kBookmarkColumn,
                  bookmark::contains(before, user) ? before : bookmark::added(before, user));
    }
    return result;
}

bool GroupActions::add_group(const QString &group, const QString &customer) {
    bool added = false;
    m_ctx.mainFrm().guard(QStringLiteral("add_group"), [&] {
        const ResponseTable t =
            m_ctx.service.send(operation(QStringLiteral("insert_group")),
                               {{QStringLiteral("g_num"), group},
                                {QStringLiteral("u_num"), m_ctx.session.user.number},
                                {QStringLiteral("m_num"), customer}});
        const QString answer = t.first();
        // Any other answer returns false; answers other than the three named show no message.
        if (answer == QLatin1String("complete")) {
            m_ctx.prompter.message(QStringLiteral("등록되었습니다."), kNotice);
            m_list.get_group_data();
            added = true;
        } else if (answer == QLatin1String("incorrect")) {
            m_ctx.prompter.message(QStringLiteral("그룹등록 DB오류."), kNotice);
        } else if (answer == QLatin1String("exist")) {
            m_ctx.prompter.message(QStringLiteral("이미 등록되어 있습니다."), kNotice);
        }
    });
    return added;
}

bool GroupActions::group_delete(const QString &group) {
    bool deleted = false;
    m_ctx.mainFrm().guard(QStringLiteral("group_delete"), [&] {
        // Declining returns false before any request is sent.
        if (!m_ctx.prompter.confirm(QStringLiteral("해당 그룹을 삭제 하시겠습니까?"),
                                    QStringLiteral("종료")))
            return;
        const ResponseTable t =
            m_ctx.service.send(operation(QStringLiteral("delete_group")),
                               {{QStringLiteral("u_num"), m_ctx.session.user.number},
                                {QStringLiteral("g_num"), group}});
        // An answer without exactly one row returns false with no message. The result is then read
        // from the "rvalue" field by name.
        if (t.rowCount() != 1)
            return;
        if (t.value(0, QStringLiteral("rvalue")) == QLatin1String("complete")) {
            m_ctx.prompter.message(QStringLiteral("삭제되었습니다."), kNotice);
            m_list.get_group_data();
            deleted = true;
        } else {
            m_ctx.prompter.message(QStringLiteral("삭제 오류."), QStringLiteral("오류"),
                                   Prompter::Icon::Warning);
        }
    });
    return deleted;
}

void GroupActions::openCompanyFolder(const QString &company) {
    m_ctx.service.guard(QStringLiteral("rmenuFrm"), QStringLiteral("Image7Click"), [&] {
        const QString root = m_ctx.settings.sharedFolder().trimmed();
        const QString error = QStringLiteral("오류");
        if (root.isEmpty()) {
            m_ctx.prompter.message(
                QStringLiteral("로그아웃하시고 설정화면에서 공유폴더를 먼저 설정해주세요."), error,
                Prompter::Icon::Error);
            return;
        }
        QString base = root;
        // A root that does not begin with two backslashes must exist as a local path. A network
        // root is mapped through drives instead.
        if (!root.startsWith(QLatin1String("\\\\"))) {
            if (!QDir(root).exists()) {
                m_ctx.prompter.message(
                    QStringLiteral("공유폴더와 연결이 종료되었습니다. 다시 연결해주세요."), error,
                    Prompter::Icon::Error);
                return;
            }
        } else {
            const QString mapped = m_ctx.drives.map(root);
            // When mapping fails, the share's own path becomes the base, with a notice shown
            // instead of an error.
            if (mapped.isEmpty()) {
                // Rather than doing nothing, the share is opened by its own path.
                m_ctx.prompter.message(
                    QStringLiteral("K: 드라이브를 연결하지 못해 공유폴더 경로로 엽니다."), kNotice,
                    Prompter::Icon::Information);
            } else {
                base = mapped;
            }
        }
        // The folder is "업체별폴더/<sanitized company>" below the base. It is created before it is
        // opened.
        const QString folder =
            QDir(base).filePath(QStringLiteral("업체별폴더/") + companyFolderName(company));
        text::createFolders(folder);
        m_ctx.launcher.openPath(folder);
    });
}

} // namespace tdx
