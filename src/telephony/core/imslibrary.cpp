/*
 * Wraps the IMS library's C entry points, loaded at run time, behind the ImsLibrary interface. The
 * constructor resolves each symbol into a typed function pointer, each wrapper encodes any QString
 * arguments as CP949, and IMS_GetEvent decodes the library's fixed-size record through field().
 * Every wrapper first checks m_ok, so a library that failed to load or lacks a symbol makes each
 * call a no-op, a false or a -1.
 */
#include "telephony/core/imslibrary.h"

#include "service/codec.h"

#include <cstring>

namespace tdx {

namespace {

// A zero-terminated CP949 field of at most `limit` bytes. A double-byte character that the limit
// cuts in two is left out rather than shown as a broken one.
QString field(const char *bytes, std::size_t size, std::size_t limit) {
    // Bounded by both the array and the limit, so a field left without a terminating zero still
    // ends inside the record.
    std::size_t n = strnlen(bytes, std::min(size, limit));
    std::size_t whole = 0;
    while (whole < n) {
        const auto lead = static_cast<unsigned char>(bytes[whole]);
        // A lead byte from 0x81 up, other than 0xFF, opens a two-byte character. With limit 31,
        // thirty ASCII bytes followed by a lead byte at offset 30 give 30 + 2 > 31, so n becomes
        // 30 and the half character is dropped.
        const std::size_t width = lead >= 0x81 && lead != 0xFF ? 2 : 1;
        if (whole + width > n)
            break;
        whole += width;
    }
    n = whole;
    return cp949::decode(QByteArray(bytes, qsizetype(n)));
}

} // namespace

ImsEvent ImsEvent::fromRecord(const ImsEventRecord &r) {
    ImsEvent e;
    e.service = r.Service;
    e.evtType = r.EvtType;
    e.result = r.Result;
    e.dn1 = field(r.Dn1, sizeof r.Dn1, 31);
    e.dn2 = field(r.Dn2, sizeof r.Dn2, 31);
    e.extInfo = field(r.ExtInfo, sizeof r.ExtInfo, 1023);
    return e;
}

LoadedImsLibrary::LoadedImsLibrary(const QString &name) : m_library(name) {
    if (!m_library.load()) {
        m_error = m_library.errorString();
        return;
    }
    // Only the first missing symbol is named in m_error.
    auto resolve = [this](auto &fn, const char *symbol) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(m_library.resolve(symbol));
        if (!fn && m_error.isEmpty())
            m_error = QStringLiteral("%1 has no %2")
                          .arg(m_library.fileName(), QString::fromLatin1(symbol));
        return fn != nullptr;
    };
    // The && chain stops at the first missing symbol and leaves the later pointers null, so m_ok
    // stays false.
    m_ok = resolve(m_init, "IMS_Init") && resolve(m_login, "IMS_Login") &&
           resolve(m_getEvent, "IMS_GetEvent") && resolve(m_clickCall, "IMS_ClickCall_Start") &&
           resolve(m_sendSms, "IMS_SendSms") && resolve(m_termRecStart, "IMS_TermRec_Start") &&
           resolve(m_termRecStop, "IMS_TermRec_Stop") &&
           resolve(m_transfer, "IMS_CallTransfer_Start") && resolve(m_authSms, "IMS_AuthSms") &&
           resolve(m_createUser, "IMS_CreateUser") && resolve(m_close, "IMS_Close");
}

// The encoded temporaries last until the call returns, so constData stays valid; the library's
// return value is dropped.
void LoadedImsLibrary::IMS_Init(const QString &key) {
    if (m_ok)
        m_init(cp949::encode(key).constData());
}

void LoadedImsLibrary::IMS_Login(const QString &id, const QString &password) {
    if (m_ok)
        m_login(cp949::encode(id).constData(), cp949::encode(password).constData());
}

bool LoadedImsLibrary::IMS_GetEvent(ImsEvent &event) {
    if (!m_ok)
        return false;
    ImsEventRecord record;
    // Zeroed so that a field the library leaves untouched decodes as empty; on a nonzero answer
    // the caller's event is left unchanged.
    std::memset(&record, 0, sizeof record);
    if (m_getEvent(&record) != 0)
        return false;
    event = ImsEvent::fromRecord(record);
    return true;
}

void LoadedImsLibrary::IMS_ClickCall_Start(const QString &number, int record, int a, int b) {
    if (m_ok)
        m_clickCall(cp949::encode(number).constData(), record, a, b);
}

void LoadedImsLibrary::IMS_SendSms(const QString &destinations, const QString &message) {
    if (m_ok)
        m_sendSms(cp949::encode(destinations).constData(), cp949::encode(message).constData());
}

void LoadedImsLibrary::IMS_TermRec_Start() {
    if (m_ok)
        m_termRecStart();
}

void LoadedImsLibrary::IMS_TermRec_Stop() {
    if (m_ok)
        m_termRecStop();
}

void LoadedImsLibrary::IMS_CallTransfer_Start(const QString &target, int x) {
    if (m_ok)
        m_transfer(cp949::encode(target).constData(), x);
}

void LoadedImsLibrary::IMS_AuthSms(const QString &phone) {
    if (m_ok)
        m_authSms(cp949::encode(phone).constData());
}

int LoadedImsLibrary::IMS_CreateUser(const QString &id, const QString &password,
                                     const QString &phone, const QString &code) {
    // Returns -1 without calling when the library is not available.
    if (!m_ok)
        return -1;
    return m_createUser(cp949::encode(id).constData(), cp949::encode(password).constData(),
                        cp949::encode(phone).constData(), cp949::encode(code).constData());
}

void LoadedImsLibrary::IMS_Close() {
    if (m_ok)
        m_close();
}

} // namespace tdx
