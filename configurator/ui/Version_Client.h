#pragma once
// One GET of the version service. The caller waits in a local event loop, so windows keep
// painting; the answer is capped in size and the request in time. Any failure gives "".
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

class Version_Client : public QObject {
    Q_OBJECT
public:
    explicit Version_Client(QObject* parent = nullptr);
    QString Get(const QString& url);
    bool Busy() const { return busy_; }

private:
    QNetworkAccessManager manager_;
    bool busy_ = false;
};
