#pragma once

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quillmere {

// An area that reports a double click anywhere inside it: on its own gaps, and on the items it
// holds, which keep their own handling of every click (text selects a word, a link opens).
class DoubleClickArea : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // Whether double clicks are reported. Its items work either way, but for the mode's edges: a
    // double click whose first click came while they were not reported is none, so a button
    // that ends the other mode, pressed twice, does not start the area's at once; and the second
    // click of a double click whose first started the other mode presses nothing, so a button
    // that starts it, pressed twice, does not press what takes its place.
    Q_PROPERTY(bool reporting READ isReporting WRITE setReporting NOTIFY reportingChanged)

public:
    explicit DoubleClickArea(QQuickItem *parent = nullptr);

    bool isReporting() const { return m_reporting; }
    void setReporting(bool reporting);

signals:
    void doubleClicked();
    void reportingChanged();

protected:
    bool childMouseEventFilter(QQuickItem *item, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // Whether the press goes no further.
    bool notePress(const QMouseEvent *press);
    void report(const QMouseEvent *doubleClick);

    bool m_reporting = true;
    // When the last press that came while double clicks were reported came, and the last that
    // came while they were not.
    std::optional<quint64> m_reportedPress;
    std::optional<quint64> m_unreportedPress;
};

} // namespace quillmere
