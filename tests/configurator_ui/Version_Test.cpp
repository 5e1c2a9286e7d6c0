#include "Ui_Fixture.h"

#include "USoftOptions.h"

#include <QLabel>
#include <QTabWidget>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace fs = std::filesystem;

namespace {

// A one-page web server: answers every GET with `body` and records the request.
class Version_Server {
public:
    explicit Version_Server(QByteArray body)
        : body_(std::move(body))
    {
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    request += s->readAll();
                    if (!request.contains("\r\n\r\n"))
                        return;
                    s->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                             + QByteArray::number(body_.size()) + "\r\n\r\n" + body_);
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        server_.listen(QHostAddress::LocalHost);
        qputenv("STRUTTOR_SITE", "http://127.0.0.1:" + QByteArray::number(server_.serverPort()));
    }
    ~Version_Server() { qunsetenv("STRUTTOR_SITE"); }
    QByteArray request;

private:
    QByteArray body_;
    QTcpServer server_;
};

} // namespace

TEST_F(Ui_Test, Periodic_Check_Shows_The_Link_Only_For_A_Newer_Version)
{
    Start();
    QLabel* link = Find<QLabel>(main_window.get(), "LL_Update");
    const std::pair<QByteArray, bool> cases[] = {
        {"VER. 2.001", true}, {"VER. 2.000", false}, {"ver. 2.500", true}, {"VER. 12.00", false},
        {"VER. 0.000", false}, {"", false}, {QByteArray(5000, '9'), false}, // over the size cap
    };
    for (const auto& [answer, newer] : cases) {
        SCOPED_TRACE(answer.left(20).toStdString());
        Version_Server server(answer);
        main_window->Timer_UpdateTimer();
        EXPECT_EQ(link->isVisibleTo(main_window.get()), newer);
        if (newer) {
            EXPECT_TRUE(link->text().contains("New Version Available. Click Here for more Details"));
            EXPECT_TRUE(link->text().contains("/Home/download/download.asp#VI20958"));
        }
        EXPECT_TRUE(server.request.startsWith("GET /home/download/GetversionSW.asp?nomesw=DU20958 HTTP/1."))
            << server.request.left(80).toStdString();
        EXPECT_TRUE(server.request.contains("User-Agent: Mozilla/3.0 (compatible; Indy Library)"));
        EXPECT_TRUE(main_window->Timer_Update()->isActive());
        EXPECT_EQ(main_window->Timer_Update()->interval(), 7200000);
    }
    EXPECT_TRUE(fake.errors.isEmpty());
}

TEST_F(Ui_Test, Server_Down_Counts_As_Not_Newer_Without_A_Message)
{
    Start();
    quint16 port;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        port = probe.serverPort();
    }
    qputenv("STRUTTOR_SITE", "http://127.0.0.1:" + QByteArray::number(port));
    main_window->Timer_UpdateTimer();
    qunsetenv("STRUTTOR_SITE");
    EXPECT_FALSE(Find<QLabel>(main_window.get(), "LL_Update")->isVisibleTo(main_window.get()));
    EXPECT_TRUE(fake.errors.isEmpty());
}

TEST_F(Ui_Test, Manual_Check_In_The_Options_Window)
{
    Start();
    app.state.Enable_Internet = app.state.Enable_Update = true;
    QStringList shown;
    bool hidden_at_open = false;
    On_Modal([&](QWidget* m) {
        auto* w = qobject_cast<TFSoftOptions*>(m);
        ASSERT_NE(w, nullptr);
        hidden_at_open = !w->LL_Check_Update->isVisibleTo(w);
        w->PC_Options->setCurrentIndex(1);
        EXPECT_TRUE(w->Btn_Check_Update->isEnabled());
        {
            Version_Server server("VER. 2.001");
            QTest::mouseClick(w->Btn_Check_Update, Qt::LeftButton);
            shown << w->LL_Check_Update->text();
        }
        {
            Version_Server server("VER. 2.000");
            QTest::mouseClick(w->Btn_Check_Update, Qt::LeftButton);
            shown << w->LL_Check_Update->text();
        }
        EXPECT_TRUE(w->LL_Check_Update->isVisibleTo(w));
        w->LL_Check_UpdateLinkClick("http://x/Home/download/download.asp#VI20958");
        w->reject();
    });
    QTest::mouseClick(Find<QPushButton>(main_window.get(), "Btn_Opz"), Qt::LeftButton);
    EXPECT_TRUE(hidden_at_open);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains("New Version Available. Click Here for more Details"));
    EXPECT_TRUE(shown[0].contains("href="));
    EXPECT_EQ(shown[1], "No Update Available");
    EXPECT_EQ(fake.urls, QStringList{"http://x/Home/download/download.asp#VI20958"});
}

TEST_F(Ui_Test, Error_Escaping_A_Handler_Is_Shown_And_Ends_The_Operation)
{
    Start();
    // OK in the options window writes the settings file; a folder in its way makes that fail.
    fs::create_directories(dir / "Struttor.xml" / "in the way");
    On_Modal([](QWidget* m) { QTest::mouseClick(qobject_cast<TFSoftOptions*>(m)->Btn_OK, Qt::LeftButton); });
    QTest::mouseClick(Find<QPushButton>(main_window.get(), "Btn_Opz"), Qt::LeftButton);
    ASSERT_EQ(fake.errors.size(), 1);
    EXPECT_TRUE(fake.errors[0].contains(QString::fromStdString((dir / "Struttor.xml").string())));
    EXPECT_TRUE(main_window->isVisible());
}
