#pragma once

#include <QLabel>

namespace tdx {

// A label whose text is shown as typed, never as rich text: any text from the service, a
// customer or the line (a name, an SMS body, a notice) may hold markup.
QLabel *plainLabel(QWidget *parent, const QString &text = {});

// A picture or caption that reacts to a click, as the views' pictures and links do.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    // Its text is shown as typed: a name or a line from the service is never rich text.
    explicit ClickLabel(QWidget *parent = nullptr) : QLabel(parent) {
        setCursor(Qt::PointingHandCursor);
        setTextFormat(Qt::PlainText);
    }
    ClickLabel(const QString &text, QWidget *parent) : ClickLabel(parent) { setText(text); }
    // A centred caption that reacts to a click, found by its object name.
    static ClickLabel *link(const QString &text, const QString &name, QWidget *parent);

    // Shows a picture from a file, or the fallback text when the file is missing.
    void setPicture(const QString &file, const QString &fallback = {});
    QString picture() const { return m_picture; }

Q_SIGNALS:
    void clicked();
    void rightPressed();

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    QString m_picture;
};

} // namespace tdx
