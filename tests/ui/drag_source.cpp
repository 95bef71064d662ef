// A drag source for the window session: a small window that, when pressed, drags a URI list of
// exactly the bytes it was given, as a file manager offers its files to another program.
// Usage: tokivo_drag_source URI_LIST
// Prints "ready X Y WIDTH HEIGHT" (its place on the screen) once it is shown, and "dropped" when a
// drag has ended.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

class DragSource : public QWidget {
 public:
  explicit DragSource(QByteArray uriList) : uriList_(std::move(uriList)) {
    setWindowTitle(QStringLiteral("tokivo drag source"));
  }

 protected:
  void mousePressEvent(QMouseEvent* /*event*/) override {
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/uri-list"), uriList_);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    std::printf("dropped\n");
    std::fflush(stdout);
  }

 private:
  QByteArray uriList_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tokivo_drag_source URI_LIST\n");
    return 2;
  }
  QApplication app(argc, argv);
  DragSource source{QByteArray(argv[1])};
  source.setGeometry(700, 80, 160, 120);
  source.show();
  QTimer::singleShot(300, [&source] {
    const QRect frame = source.geometry();
    std::printf("ready %d %d %d %d\n", frame.x(), frame.y(), frame.width(), frame.height());
    std::fflush(stdout);
  });
  return app.exec();
}
