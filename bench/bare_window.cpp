// The start-up baseline: a bare Qt Widgets program that shows one plain
// window and says so on stderr at its first paint, and does nothing else.
#include <QApplication>
#include <QPaintEvent>
#include <QWidget>
#include <cstdio>

namespace {

class BareWindow : public QWidget {
protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        if (painted_) return;
        painted_ = true;
        std::fprintf(stderr, "first frame painted\n");
        std::fflush(stderr);
    }

private:
    bool painted_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    window.resize(480, 800);
    window.show();
    return app.exec();
}
