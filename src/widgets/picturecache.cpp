/*
 * Looks the name up and, on a miss, loads it from the folder and stores the result even when null,
 * so each name is read once.
 */
#include "widgets/picturecache.h"

#include <QDir>

namespace tdx {

const QPixmap &PictureCache::operator()(const QString &name) const {
    auto it = m_pictures.find(name);
    if (it == m_pictures.end())
        it = m_pictures.insert(name, QPixmap(QDir(m_folder).filePath(name)));
    return *it;
}

} // namespace tdx
