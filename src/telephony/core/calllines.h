#pragma once

#include "service/responsetable.h"
#include "session/actions.h"

#include <QString>
#include <optional>

// The rules of what the call handling shows and sends, without windows or requests.
namespace tdx::calllines {

// A value of a provider payload "KEY:value|KEY:value", or nothing when the key is not there.
std::optional<QString> payloadValue(const QString &payload, const QString &key);

// The name that goes with the number in a "customer_tel" answer, compared in one form
// (text::phoneKey): "m_hp" → "m_name", "m_hp_ceo" → "m_name_ceo", "m_tel" → "대표번호",
// "add_tel" → "add_name", "add_tel_1" → "add_name_1", "add_tel_2" → "add_name_2"; the first
// equal one wins. Nothing when none is equal.
std::optional<QString> contactName(const QString &number, const ResponseTable &answer);

// The ringing alert's lines for a number from the caller lookup's answer (alrim_pgm).
AlertLines ringing(const QString &number, const ResponseTable &answer);
// The first lines, shown at once: the number and what the loaded customers know of it.
AlertLines ringingAtOnce(const QString &number, const KnownCaller &known);
// The SMS alert's lines for a received message from the caller lookup's answer.
AlertLines sms(const QString &number, const QString &message, const ResponseTable &answer);
// The message as "received_sms" carries it: vertical tab, CR and LF each become "|".
QString smsForService(const QString &message);

} // namespace tdx::calllines
