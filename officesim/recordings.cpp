/*
 * Holds the run's recordings in a map keyed by an id that only grows, and turns each one into a
 * WAV body when asked. addCentrex builds on add by giving the new entry a unique name in its
 * desk's list. deleteCentrex only clears the listed flag, so find and wav still answer for a
 * deleted recording. serve wraps wav in a Response and spends one use of the pending delivery
 * settings on each call.
 */
#include "officesim/recordings.h"

#include "officesim/records.h"

#include <QtEndian>
#include <cmath>
#include <numbers>

namespace officesim {

int Recordings::add(const QString &desk, const QString &other, bool incoming,
                    const QDateTime &start, qint64 talkedMs) {
    Recording r;
    r.talkedMs = qMax<qint64>(0, talkedMs);
    // Pre-increment makes the first id 1, so id 0 is never issued and find(0) gives nullptr.
    r.id = ++m_next;
    r.desk = desk;
    r.other = other;
    r.incoming = incoming;
    r.start = start;
    m_recordings.emplace(r.id, r);
    return r.id;
}

int Recordings::addCentrex(const QString &desk, const QString &other, bool incoming,
                           const QDateTime &start, qint64 talkedMs) {
    const int id = add(desk, other, incoming, start, talkedMs);
    // Two calls in the same second to the same number would share a name: the later one is
    // named a second later, as the Centrex server files it.
    QDateTime at = start;
    // Example: a desk ending 5678 recording a call with 010-1234-5678 gives
    // "5678_<timestamp>_01012345678.wav". A second such call in the same second finds that name
    // and moves on one second. The new entry is not listed yet, so it never matches itself, and
    // names freed by deleteCentrex can be used again.
    QString name;
    do {
        name = desk.right(4) + QLatin1Char('_') + at.toString(QStringLiteral("yyyyMMddHHmmss")) +
               QLatin1Char('_') + digitsOnly(other) + QStringLiteral(".wav");
        at = at.addSecs(1);
    } while (findCentrex(desk, name));
    Recording &r = m_recordings.at(id);
    r.name = name;
    r.listed = true;
    return id;
}

const Recordings::Recording *Recordings::find(int id) const {
    const auto it = m_recordings.find(id);
    return it == m_recordings.end() ? nullptr : &it->second;
}

const Recordings::Recording *Recordings::findCentrex(const QString &desk,
                                                     const QString &name) const {
    for (const auto &[id, r] : m_recordings)
        if (r.listed && r.desk == desk && r.name == name)
            return &r;
    return nullptr;
}

QList<const Recordings::Recording *> Recordings::centrexList(const QString &desk) const {
    QList<const Recording *> out;
    for (const auto &[id, r] : m_recordings)
        if (r.listed && r.desk == desk)
            out << &r;
    return out;
}

int Recordings::deleteCentrex(const QString &desk, const QStringList &names) {
    int deleted = 0;
    // Only listed entries count, so deleting the same name a second time returns 0, and a name
    // given twice in names still counts once.
    for (auto &[id, r] : m_recordings)
        if (r.listed && r.desk == desk && names.contains(r.name)) {
            r.listed = false;
            ++deleted;
        }
    return deleted;
}

QByteArray Recordings::wav(int id) const {
    const Recording *r = find(id);
    return tone(id, r ? r->talkedMs : 0);
}

Response Recordings::serve(int id) {
    Response wav;
    wav.contentType = "audio/wav";
    wav.body = this->wav(id);
    // While times is positive, each download takes the switched-on framing and pauses and uses up
    // one. After that, the Response keeps its own defaults.
    if (m_delivery.times > 0) {
        --m_delivery.times;
        wav.framing = m_delivery.framing;
        wav.pauses = m_delivery.pauses;
        wav.pauseMs = m_delivery.pauseMs;
    }
    return wav;
}

QByteArray Recordings::tone(int id, qint64 ms) {
    constexpr int kRate = 8000;
    // Recordings end with their call; one past two hours is a stuck line, not a call.
    const qint64 samples = qMin<qint64>(ms, 2LL * 3600 * 1000) * kRate / 1000;
    // The pitch runs from 300 to 1199 Hz: id 1 gives 353 and id 17 gives 301.
    const double pitch = 300 + (id * 53) % 900; // Hz
    QByteArray data(samples * 2, '\0');
    for (qint64 i = 0; i < samples; ++i) {
        const auto v =
            qint16(std::lround(6000 * std::sin(2 * std::numbers::pi * pitch * i / kRate)));
        qToLittleEndian(v, data.data() + i * 2);
    }
    QByteArray out;
    auto u32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto u16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out += "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the fmt chunk and 8
    // of the data header, hence 36. The whole header is 44 bytes.
    u32(quint32(36 + data.size()));
    out += "WAVEfmt ";
    u32(16);    // format chunk size
    u16(1);     // PCM
    u16(1);     // mono
    u32(kRate); // samples per second
    u32(kRate * 2);
    u16(2);  // block align
    u16(16); // bits per sample
    out += "data";
    u32(quint32(data.size()));
    return out + data;
}

} // namespace officesim
