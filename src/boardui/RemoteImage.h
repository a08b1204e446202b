#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace quillmere {

// A picture from an address in the service's data (avatar, issue-type or priority icon), fetched
// asynchronously by the shared RemoteImageLoader without the access token. It draws nothing
// until the picture has arrived, so the view under it keeps its fallback; it can clip to a circle.
class RemoteImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool circular READ circular WRITE setCircular NOTIFY circularChanged)
    // Fill crops to cover the item (avatars); otherwise the picture fits inside it (icons).
    Q_PROPERTY(bool fill READ fill WRITE setFill NOTIFY fillChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

public:
    explicit RemoteImage(QQuickItem *parent = nullptr);

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    bool circular() const { return m_circular; }
    void setCircular(bool circular);
    bool fill() const { return m_fill; }
    void setFill(bool fill);
    bool ready() const { return !m_image.isNull(); }

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void circularChanged();
    void fillChanged();
    void readyChanged();

protected:
    void componentComplete() override;

private:
    void load();
    void arrived(const QUrl &url);
    void setImage(const QImage &image);

    QUrl m_source;
    bool m_circular = false;
    bool m_fill = false;
    QImage m_image;
};

} // namespace quillmere
