#pragma once
// One GET of the version service. The caller waits in a local event loop, so windows keep
// painting; the answer is capped in size and the request in time. Any failure gives "".
#include "Version_Check.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

class Version_Client : public QObject {
    Q_OBJECT
public:
    explicit Version_Client(QObject* parent = nullptr);
    QString Get(const QString& url);
    bool Busy() const { return busy_; }
    // Whole-request limit: the answer must be complete within it, however slowly it arrives.
    int Timeout_Ms = Version_Timeout_Ms;

private:
    QNetworkAccessManager manager_;
    bool busy_ = false;
};
