/*
 * Opens Qt's file and folder dialogs over the owner window, converting the windows'
 * "description|pattern;" filters into Qt's form first. A cancelled single-file dialog gives an
 * empty list, not a list holding one empty name.
 */
#include "platform/gui/dialogfilechooser.h"

#include "platform/filefilter.h"

#include <QFileDialog>

namespace tdx {

QString DialogFileChooser::chooseFolder(const QString &caption, const QString &start) {
    return QFileDialog::getExistingDirectory(m_owner, caption, start);
}

QStringList DialogFileChooser::chooseFiles(const QString &caption, const QString &start,
                                           const QString &filter, bool many) {
    const QString filters = qtFileFilter(filter);
    if (many)
        return QFileDialog::getOpenFileNames(m_owner, caption, start, filters);
    const QString one = QFileDialog::getOpenFileName(m_owner, caption, start, filters);
    return one.isEmpty() ? QStringList() : QStringList{one};
}

} // namespace tdx
