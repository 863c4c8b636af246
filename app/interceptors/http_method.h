#pragma once

#include <QByteArray>

// The HTTP verbs the cloud functions are called with, in this order.
enum class HttpMethod { get, post };

// "GET", "POST".
QByteArray verbOf(HttpMethod method);
