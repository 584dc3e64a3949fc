/*
 * Stores each setting as a section of its own in an INI file, with the scrambled value under a
 * single "String" key. The file is parsed anew on every read and every write. locate() finds the
 * section and its key, raw(), read() and write() build on it, and the typed getters read fixed
 * names through read(). write() rewrites the whole file through QSaveFile with CRLF line ends.
 */
#include "session/settings.h"

#include "platform/networkdrive.h"
#include "service/scrambler.h"

#include <QFile>
#include <QSaveFile>

namespace tdx {

namespace {

// The lines of an INI file and where a section's "String" key stands.
struct IniText {
    QStringList lines;
    // -1 means not found; all three stay -1 when the section is absent.
    int sectionLine = -1;
    int keyLine = -1;
    int sectionEnd = -1; // first line after the section
};

IniText locate(const QString &path, const QString &section) {
    IniText ini;
    QFile f(path);
    // A missing or unreadable file gives no lines, so write() appends a new section.
    if (f.open(QIODevice::ReadOnly))
        ini.lines = QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
    for (QString &l : ini.lines)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // write() ends the file with CRLF, which splits into a trailing empty line. Dropping it keeps
    // repeated writes from adding blank lines.
    while (!ini.lines.isEmpty() && ini.lines.last().isEmpty())
        ini.lines.removeLast();
    for (int i = 0; i < ini.lines.size(); ++i) {
        const QString t = ini.lines[i].trimmed();
        if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
            // The first header after the matched section ends it. The name matches
            // case-insensitively, and only the first matching section counts.
            if (ini.sectionLine >= 0 && ini.sectionEnd < 0)
                ini.sectionEnd = i;
            if (ini.sectionLine < 0 &&
                t.mid(1, t.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0)
                ini.sectionLine = i;
            continue;
        }
        // Only the first String key within the section is taken. A line starting with "=" never
        // matches, since eq must be above 0.
        if (ini.sectionLine >= 0 && ini.sectionEnd < 0 && ini.keyLine < 0) {
            const qsizetype eq = t.indexOf(QLatin1Char('='));
            if (eq > 0 &&
                t.left(eq).trimmed().compare(QLatin1String("String"), Qt::CaseInsensitive) == 0)
                ini.keyLine = i;
        }
    }
    // A section that runs to the end of the file ends at the line count.
    if (ini.sectionLine >= 0 && ini.sectionEnd < 0)
        ini.sectionEnd = int(ini.lines.size());
    return ini;
}

} // namespace

// For example, "a=b", "my name" (the space is below 0x21) and any non-ASCII name are all refused.
bool Settings::validName(const QString &name) {
    // A name becomes a section header of its own: no line breaks, brackets or "=" that would
    // end it early or start another section.
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x21 || u > 0x7e || u == '[' || u == ']' || u == '=' || u == ';')
            return false;
    }
    return true;
}

QString Settings::raw(const QString &name) const {
    if (!validName(name))
        return {};
    const IniText ini = locate(m_path, name);
    if (ini.keyLine < 0)
        return {};
    const QString line = ini.lines[ini.keyLine];
    // The text after the first "=" of the untrimmed line, trimmed: "String = abc " gives "abc".
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

QString Settings::read(const QString &name) const {
    return scrambler::unscramble(raw(name));
}

bool Settings::write(const QString &name, const QString &value) {
    if (!validName(name))
        return false;
    // The value is scrambled first and the result then trimmed.
    const QString stored = QStringLiteral("String=") + scrambler::scramble(value).trimmed();
    IniText ini = locate(m_path, name);
    // An existing key is replaced in place. A section without the key gets it just after its
    // header, and a missing section is appended at the end.
    if (ini.keyLine >= 0) {
        ini.lines[ini.keyLine] = stored;
    } else if (ini.sectionLine >= 0) {
        ini.lines.insert(ini.sectionLine + 1, stored);
    } else {
        ini.lines << QLatin1Char('[') + name + QLatin1Char(']') << stored;
    }
    // The target stays as it was unless commit() succeeds, so a false return leaves the old
    // settings intact.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // It holds the telephony password (scrambled, not encrypted): for its owner only.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(ini.lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    return f.commit();
}

namespace {
const QString kProvider = QStringLiteral("u_sk");
} // namespace

bool Settings::skBroadband() const {
    return read(kProvider) == QLatin1String("1");
}

void Settings::setSkBroadband(bool on) {
    write(kProvider, on ? QStringLiteral("1") : QStringLiteral("0"));
}

bool Settings::normaliseProvider() {
    const QString sk = read(kProvider);
    // Any non-empty value other than "0" counts as on, and it is rewritten as "1" or "0". For
    // example, "yes" becomes "1", and a missing value becomes "0" in a new section.
    const bool on = !sk.isEmpty() && sk != QLatin1String("0");
    setSkBroadband(on);
    return on;
}

// These flags compare exactly; any other stored value, a missing one among them, counts as off.
bool Settings::autoRecord() const {
    return read(QStringLiteral("record")) == QLatin1String("1");
}

bool Settings::countMissedCalls() const {
    return read(QStringLiteral("chk_busy")) == QLatin1String("chk");
}

bool Settings::allIncomingCalls() const {
    return read(QStringLiteral("innernum")) == QLatin1String("chk");
}

QString Settings::sharedFolder() const {
    return read(QStringLiteral("serverpath"));
}

QString Settings::telephonyPassword() const {
    return read(QStringLiteral("upluspass"));
}

QString Settings::telephonyDigest() const {
    return read(QStringLiteral("sha512"));
}

const QStringList &Settings::knownNames() {
    static const QStringList names = {
        QStringLiteral("service_http"), QStringLiteral("service_https"),
        QStringLiteral("centrex_host"), QStringLiteral("address_host"),
        QStringLiteral("line_host"),    QStringLiteral("ca_file"),
        QStringLiteral("ims_library"),  QStringLiteral("u_sk"),
        QStringLiteral("upluspass"),    QStringLiteral("sha512"),
        QStringLiteral("serverpath"),   QStringLiteral("record"),
        QStringLiteral("booting"),      QStringLiteral("chk_busy"),
        QStringLiteral("innernum"),     QStringLiteral("up"),
        QStringLiteral("skb_id"),       QStringLiteral("id"),
        QStringLiteral("pw"),           QStringLiteral("tel"),
        QStringLiteral("dialog_path")};
    return names;
}

Hosts Settings::hosts(const QString &appDir) const {
    // Starts from the demo hosts, and each non-empty trimmed setting replaces its default.
    Hosts h = Hosts::demo(appDir);
    auto url = [this](const char *name, QUrl &target) {
        const QString v = read(QString::fromLatin1(name)).trimmed();
        if (!v.isEmpty())
            target = QUrl(v);
    };
    url("service_http", h.serviceHttp);
    url("service_https", h.serviceHttps);
    url("centrex_host", h.centrex);
    url("address_host", h.address);
    const QString line = read(QStringLiteral("line_host")).trimmed();
    if (!line.isEmpty())
        h.lineAddress = line;
    const QString ca = read(QStringLiteral("ca_file")).trimmed();
    if (!ca.isEmpty())
        h.caFile = ca;
    return h;
}

QString recordShareRoot(const Settings &settings, NetworkDrive &drives) {
    const QString root = settings.sharedFolder().trimmed();
    // Only a path starting with two backslashes goes through the drive; any other path comes back
    // trimmed as it is.
    if (!root.startsWith(QLatin1String("\\\\")))
        return root;
    // A share is reached through its drive (K: on the office PCs); when it cannot be connected
    // the share's own path is tried.
    const QString mapped = drives.map(root);
    return mapped.isEmpty() ? root : mapped;
}

} // namespace tdx
