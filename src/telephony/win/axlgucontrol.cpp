/*
 * Hosts the telephony ActiveX control in a QAxWidget and passes each LguControl call to it as a
 * late-bound IDispatch::Invoke by dispatch number, all through the one helper invoke. The
 * constructor relays each of the control's events as this object's own signal with the same
 * prototype, so callers only see the LguControl interface. invoke turns the Qt arguments into
 * VARIANTs, makes the call, frees every argument and the dispatch pointer, and keeps only a
 * VT_BOOL result. Any other result or failure gives an invalid QVariant, which toBool reads as
 * false.
 */
#include "axlgucontrol.h"

#include <ActiveQt/QAxWidget>
#include <QVariant>
#include <oaidl.h>
#include <windows.h>

namespace tdx {

namespace {

// The control's class and its dispatch numbers.
const char *kClsid = "{86019F2F-2899-4C4C-A6FE-24CFF7CD6D4C}";
// The control's interface fixes these numbers; a number it does not know makes Invoke fail, and
// the call yields an empty QVariant.
constexpr DISPID kLogin = 16, kIsConnected = 3, kLogout = 4, kMakeCall = 5, kSendSms = 31,
                 kSendPeerMsg = 41, kTransferCall = 14;

// One late-bound call by dispatch number: the arguments in the order given (IDispatch wants them
// reversed), wide strings as BSTR, a 16-bit integer as VT_I2.
QVariant invoke(QAxWidget *control, DISPID id, WORD flags, const QVariantList &args) {
    IDispatch *dispatch = nullptr;
    // With no widget or no IDispatch the call returns an empty QVariant before anything is
    // allocated, so Login and IsConnected read false.
    if (!control ||
        FAILED(control->queryInterface(IID_IDispatch, reinterpret_cast<void **>(&dispatch))))
        return {};
    std::vector<VARIANT> v(args.size());
    for (qsizetype i = 0; i < args.size(); ++i) {
        // The array is filled from its end: for {phone, password, extra}, phone lands in v[2] and
        // extra in v[0], the right-to-left order DISPPARAMS expects.
        VARIANT &a = v[size_t(args.size() - 1 - i)];
        VariantInit(&a);
        // Only a QVariant holding a short becomes VT_I2; everything else, other numbers included,
        // goes through toString as a BSTR.
        if (args[i].typeId() == QMetaType::Short) {
            a.vt = VT_I2;
            a.iVal = args[i].value<short>();
        } else {
            a.vt = VT_BSTR;
            a.bstrVal =
                SysAllocString(reinterpret_cast<const OLECHAR *>(args[i].toString().utf16()));
        }
    }
    // A property put must name its one value DISPID_PROPERTYPUT, while method calls pass no named
    // arguments.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{v.data(), flags == DISPATCH_PROPERTYPUT ? &named : nullptr, UINT(v.size()),
                      flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    VARIANT result;
    VariantInit(&result);
    const HRESULT hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result,
                                        nullptr, nullptr);
    // VariantClear frees each BSTR allocated above; the VT_I2 entries hold nothing to free.
    for (VARIANT &a : v)
        VariantClear(&a);
    dispatch->Release();
    QVariant out;
    // A failed call and a non-boolean result both leave out invalid; VARIANT_TRUE and any other
    // nonzero boolVal read as true.
    if (SUCCEEDED(hr) && result.vt == VT_BOOL)
        out = result.boolVal != VARIANT_FALSE;
    VariantClear(&result);
    return out;
}

} // namespace

AxLguControl::AxLguControl(QWidget *host)
    : LguControl(host), m_control(new QAxWidget(QString::fromLatin1(kClsid), host)) {
    m_control->setObjectName(QStringLiteral("LGUBaseOpenApi1"));
    // At 1 × 1 the control lives in the host window without taking visible room.
    m_control->setGeometry(0, 0, 1, 1);
    // The control raises its events on this thread; ActiveQt names them by their prototypes.
    connect(m_control, SIGNAL(OnSendRingEvent(QString)), this, SIGNAL(OnSendRingEvent(QString)));
    connect(m_control, SIGNAL(OnSendChannelListEvent(QString)), this,
            SIGNAL(OnSendChannelListEvent(QString)));
    connect(m_control, SIGNAL(OnSendChannelOutEvent(QString)), this,
            SIGNAL(OnSendChannelOutEvent(QString)));
    connect(m_control, SIGNAL(OnSendNetworkErrorEvent()), this, SIGNAL(OnSendNetworkErrorEvent()));
    connect(m_control, SIGNAL(OnSendLoginResultEvent(QString)), this,
            SIGNAL(OnSendLoginResultEvent(QString)));
    connect(m_control, SIGNAL(OnSendCommandResultEvent(QString)), this,
            SIGNAL(OnSendCommandResultEvent(QString)));
    connect(m_control, SIGNAL(OnSendEtcEvent(QString, QString)), this,
            SIGNAL(OnSendEtcEvent(QString, QString)));
    connect(m_control, SIGNAL(OnSendSMSEvent(QString)), this, SIGNAL(OnSendSMSEvent(QString)));
    connect(m_control, SIGNAL(OnSendPeerMsgEvent(QString)), this,
            SIGNAL(OnSendPeerMsgEvent(QString)));
    connect(m_control, SIGNAL(OnSendDtmfEvent(QString)), this, SIGNAL(OnSendDtmfEvent(QString)));
    connect(m_control, SIGNAL(OnSendCmdErrorEvent(QString, QString)), this,
            SIGNAL(OnSendCmdErrorEvent(QString, QString)));
}

AxLguControl::~AxLguControl() = default;

bool AxLguControl::available() const {
    // isNull tells whether the control object could be created from kClsid.
    return !m_control->isNull();
}

void AxLguControl::preLoginSetting(int dispatchId, qint16 value) {
    // The value is wrapped as a short so that invoke passes it as VT_I2 together with the
    // property-put named argument.
    invoke(m_control, DISPID(dispatchId), DISPATCH_PROPERTYPUT,
           {QVariant::fromValue(short(value))});
}

bool AxLguControl::Login(const QString &phone, const QString &password, const QString &extra) {
    return invoke(m_control, kLogin, DISPATCH_METHOD, {phone, password, extra}).toBool();
}

bool AxLguControl::IsConnected() {
    // Both flags are passed so the member answers whether the control declares it as a method or
    // as a readable property.
    return invoke(m_control, kIsConnected, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}).toBool();
}

void AxLguControl::Logout() {
    invoke(m_control, kLogout, DISPATCH_METHOD, {});
}

void AxLguControl::MakeCall(const QString &number, const QString &a, const QString &b) {
    invoke(m_control, kMakeCall, DISPATCH_METHOD, {number, a, b});
}

void AxLguControl::SendSMS(const QString &kind, const QString &a, const QString &number,
                           const QString &message) {
    invoke(m_control, kSendSms, DISPATCH_METHOD, {kind, a, number, message});
}

void AxLguControl::SendPeerMsg(const QString &kind, const QString &a, const QString &target,
                               const QString &text) {
    invoke(m_control, kSendPeerMsg, DISPATCH_METHOD, {kind, a, target, text});
}

void AxLguControl::TransferCall(const QString &target) {
    invoke(m_control, kTransferCall, DISPATCH_METHOD, {target});
}

} // namespace tdx
