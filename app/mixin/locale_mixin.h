#pragma once

#include <qcoro/qcorotask.h>
#include <QLocale>

#include "engine/async/subscription.h"
#include "mixin/page_lifecycle_log.h"
#include "utils/local_s.h"

// The interface locale as a field, and the change of language.
template <class Base>
class LocaleMixin : public Base {
public:
    using Base::Base;

    // Loads the language's translations, then makes it the interface's; a
    // failed load leaves the language as it was.
    QCoro::Task<> changeLocale(QLocale next) {
        LocalS::translationLoader(next);
        LocalS::locale().add(next);
        co_return;
    }

protected:
    void initState() override {
        qCDebug(pageLifecycleLog) << "locale subscription";
        localeSubscription =
            LocalS::locale().stream().listen([this](const QLocale& value) { onLocaleChnage(value); });
        Base::initState();
    }

    void dispose() override {
        localeSubscription.cancel();
        qCDebug(pageLifecycleLog) << "locale subscription cancelled";
        Base::dispose();
    }

    virtual void onLocaleChnage(const QLocale& value) {
        this->setState([this, &value] { locale = value; });
    }

    QLocale locale = LocalS::locale().value();

private:
    engine::Subscription localeSubscription;
};
