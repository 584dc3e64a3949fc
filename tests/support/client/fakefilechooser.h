#pragma once

#include "platform/filechooser.h"

#include <QList>

namespace tdx::test {

// Answers the choosers with what the test set, and remembers what was asked.
class FakeFileChooser final : public FileChooser {
public:
    QString folder;
    QStringList files;
    QStringList captions;
    QStringList starts;  // the folders the file choosers opened in
    QStringList filters; // the file choosers' filters

    QString chooseFolder(const QString &caption, const QString &) override {
        captions << caption;
        return folder;
    }
    QStringList chooseFiles(const QString &caption, const QString &start, const QString &filter,
                            bool) override {
        captions << caption;
        starts << start;
        filters << filter;
        return files;
    }
};

} // namespace tdx::test
