#pragma once

#include <QApplication>

namespace engine {

// The application object of the process. Exceptions that escape a slot, a
// timer callback or a queued call are caught where Qt dispatches them and go
// to the error guard, so the program runs on. Secrets are redacted from
// every log message of the process.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace engine
