/*
 * Runs a GET that waits for its answer: the request goes out through the manager, then a local
 * event loop runs until the reply finishes. Meanwhile readyRead gathers the body, and either the
 * size cap or the whole-request deadline can abort it.
 */
#include "Version_Client.h"

#include "Version_Check.h"

#include <QEventLoop>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

Version_Client::Version_Client(QObject* parent)
    : QObject(parent)
{
    manager_.setObjectName("HTTP1");
    manager_.setProxy(QNetworkProxy::NoProxy);
}

QString Version_Client::Get(const QString& url)
{
    // While a call's event loop is running, another Get can arrive from an event handler; it
    // returns empty at once instead of nesting a second loop.
    if (busy_)
        return {};
    busy_ = true;
    QNetworkRequest request{QUrl(url)};
    request.setRawHeader("Accept", Http_Accept);
    request.setRawHeader("User-Agent", Http_User_Agent);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setTransferTimeout(Timeout_Ms);

    QNetworkReply* reply = manager_.get(request);
    QByteArray body;
    bool too_long = false;
    QEventLoop loop;
    connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        body += reply->readAll();
        if (body.size() > Version_Answer_Cap) {
            too_long = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The transfer time-out only notices silence; a server dripping bytes is cut off here.
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline.start(Timeout_Ms);
    // A reply that has already finished would never emit finished again, so entering the loop then
    // would not return.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // After a size abort the rest is not appended, and ok below is false either way.
    if (!too_long)
        body += reply->readAll();
    // An abort, from the deadline or the cap, leaves the reply with an error, so either limit
    // gives an empty result.
    const bool ok = reply->error() == QNetworkReply::NoError && !too_long && body.size() <= Version_Answer_Cap;
    reply->deleteLater();
    busy_ = false;
    return ok ? QString::fromUtf8(body) : QString();
}
