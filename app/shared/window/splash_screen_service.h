#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

// The splash over the app while the start window grows into the working
// window; it runs again after every change of language.
class SplashScreenService {
public:
    // Covers the app with the splash on the context's overlay, grows the
    // window after 1 s, fades the splash out 1 s later and puts the title bar
    // in its place. Without an overlay it does nothing. Completes as soon as
    // the splash shows: callers never wait for the sequence.
    static QCoro::Task<> init(QWidget* context);
};
