// A small program of another kind than the player, for the drop tests: a
// window that starts a real drag of the files (or addresses) named on its
// command line, as a file manager does, when the mouse is pressed on it and
// moved. It prints what the drop target answered, and ends a little later.
//
// Usage: pomrel-drag-source ITEM...   (a path or an address each)
#include <QApplication>
#include <QDrag>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

class DragSource : public QWidget {
public:
    explicit DragSource(QList<QUrl> urls) : m_urls(std::move(urls)) {
        setWindowTitle("pomrel drag source");
        resize(200, 150);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(40, 120, 40));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, QString("%1 item(s)").arg(m_urls.size()));
    }
    void mousePressEvent(QMouseEvent* e) override { m_pressAt = e->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!(e->buttons() & Qt::LeftButton) || m_dragged) return;
        if ((e->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance()) return;
        m_dragged = true;
        auto* mime = new QMimeData;
        mime->setUrls(m_urls);  // text/uri-list, as file managers offer it
        // Qt keeps the drag object (and its data) for the target to fetch
        // after the drop, and deletes it itself.
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
        std::printf("drop: %s\n", action == Qt::IgnoreAction ? "ignored" : "accepted");
        std::fflush(stdout);
        // The target fetches the data after the drop: stay a while to hand
        // it over, as a file manager that keeps running would.
        QTimer::singleShot(5000, qApp, &QApplication::quit);
    }

private:
    QList<QUrl> m_urls;
    QPoint m_pressAt;
    bool m_dragged = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (int i = 1; i < argc; ++i) {
        const QString item = QString::fromLocal8Bit(argv[i]);
        urls << (item.contains("://") ? QUrl(item) : QUrl::fromLocalFile(QFileInfo(item).absoluteFilePath()));
    }
    DragSource window(urls);
    window.show();
    return app.exec();
}
