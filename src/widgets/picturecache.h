#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>

namespace tdx {

// The pictures of a folder as a painted list draws them: each read from disk at its first use and
// kept for as long as the cache (a missing file gives a null picture, asked again never).
class PictureCache {
public:
    explicit PictureCache(QString folder) : m_folder(std::move(folder)) {}

    // `name` relative to the folder ("img/tel.gif").
    const QPixmap &operator()(const QString &name) const;

private:
    QString m_folder;
    mutable QHash<QString, QPixmap> m_pictures;
};

} // namespace tdx
