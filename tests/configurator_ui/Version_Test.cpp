/*
 * Tests the program's check for a newer version against a local HTTP server. They cover the
 * periodic check run by the update timer and its link in the main window, the manual check in the
 * options window, a slow or dripping answer, a server that is down, and an error thrown out of a
 * click handler. Version_Server listens on localhost and points the program at itself through
 * STRUTTOR_SITE for as long as it exists. Each case therefore creates one in a scope, triggers a
 * check, and then reads the recorded request, the LL_Update link and the update timer.
 */
#include "Ui_Fixture.h"

#include "USoftOptions.h"
#include "Version_Client.h"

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
    // Adds the bytes of each connection to request until the blank line that ends the headers
    // arrives. After delay_ms it writes an HTTP/1.0 200 answer whose Content-Length is the body
    // size, then closes. request is shared by all connections during the server's lifetime.
    explicit Version_Server(QByteArray body, int delay_ms = 0)
        : body_(std::move(body))
    {
        QObject::connect(&server_, &QTcpServer::newConnection, [this, delay_ms] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, delay_ms] {
                    request += s->readAll();
                    if (!request.contains("\r\n\r\n"))
                        return;
                    // The timer's context is the socket, so a socket that is already deleted gets
                    // no reply and the lambda never touches it.
                    QTimer::singleShot(delay_ms, s, [this, s] {
                        s->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                                 + QByteArray::number(body_.size()) + "\r\n\r\n" + body_);
                        s->disconnectFromHost();
                    });
                });
                // Each socket frees itself once the program disconnects.
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        // Listening without a port takes any free one; the next line reads which port that is.
        server_.listen(QHostAddress::LocalHost);
        qputenv("STRUTTOR_SITE", "http://127.0.0.1:" + QByteArray::number(server_.serverPort()));
    }
    // Unset so that a later check does not reach a closed server.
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
    // Each answer is paired with whether the link must show. Lower-case "ver." still counts as
    // newer, while an empty answer and a 5000-byte answer count as no newer version.
    const std::pair<QByteArray, bool> cases[] = {
        {"VER. 2.001", true}, {"VER. 2.000", false}, {"ver. 2.500", true}, {"VER. 12.00", false},
        {"VER. 0.000", false}, {"", false}, {QByteArray(5000, '9'), false}, // over the size cap
    };
    for (const auto& [answer, newer] : cases) {
        // Only the first 20 bytes go into the trace, so the 5000-byte case stays readable.
        SCOPED_TRACE(answer.left(20).toStdString());
        Version_Server server(answer);
        // Calls the timer's handler directly; request is checked right after, so the check has
        // finished when this returns.
        main_window->Timer_UpdateTimer();
        EXPECT_EQ(link->isVisibleTo(main_window.get()), newer);
        if (newer) {
            EXPECT_TRUE(link->text().contains("New Version Available. Click Here for more Details"));
            EXPECT_TRUE(link->text().contains("/Home/download/download.asp#VI20958"));
        }
        EXPECT_TRUE(server.request.startsWith("GET /home/download/GetversionSW.asp?nomesw=DU20958 HTTP/1."))
            << server.request.left(80).toStdString();
        EXPECT_TRUE(server.request.contains("User-Agent: Mozilla/3.0 (compatible; Indy Library)"));
        // Whatever the answer, the timer keeps running with 7200000 ms, that is two hours.
        EXPECT_TRUE(main_window->Timer_Update()->isActive());
        EXPECT_EQ(main_window->Timer_Update()->interval(), 7200000);
    }
    EXPECT_TRUE(fake.errors.isEmpty());
}

TEST_F(Ui_Test, Periodic_Check_While_A_Manual_One_Runs_Leaves_Link_And_Timer_Alone)
{
    Start();
    // Both flags on, so the options window's button runs a check.
    app.state.Enable_Internet = app.state.Enable_Update = true;
    {
        // The scope ends the server and unsets STRUTTOR_SITE once the link is shown.
        Version_Server server("VER. 2.001");
        main_window->Timer_UpdateTimer();
    }
    QLabel* link = Find<QLabel>(main_window.get(), "LL_Update");
    ASSERT_TRUE(link->isVisibleTo(main_window.get()));

    // The manual check waits for a slow answer; the periodic timer fires meanwhile. It must
    // not count the skipped query as "no newer version" and hide the link.
    bool visible_after_collision = false, timer_running = false;
    // Runs with the options window once Btn_Opz opens it modally.
    On_Modal([&](QWidget* m) {
        auto* w = qobject_cast<TFSoftOptions*>(m);
        ASSERT_NE(w, nullptr);
        // The answer comes 500 ms late while the periodic check fires at 100 ms. That check can
        // only fire if the manual one keeps handling events while it waits.
        Version_Server server("VER. 2.001", 500);
        QTimer::singleShot(100, main_window.get(), [&] {
            main_window->Timer_UpdateTimer();
            visible_after_collision = link->isVisibleTo(main_window.get());
            timer_running = main_window->Timer_Update()->isActive();
        });
        QTest::mouseClick(w->Btn_Check_Update, Qt::LeftButton);
        // The manual check still ends with its link after the collision.
        EXPECT_TRUE(w->LL_Check_Update->text().contains("href="));
        w->reject();
    });
    QTest::mouseClick(Find<QPushButton>(main_window.get(), "Btn_Opz"), Qt::LeftButton);
    EXPECT_TRUE(visible_after_collision);
    EXPECT_TRUE(timer_running);
}

TEST_F(Ui_Test, Answer_Dripping_Past_The_Time_Limit_Counts_As_None)
{
    // Each byte comes well within the silence limit, the whole answer only after it.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, [&server] {
        QTcpSocket* s = server.nextPendingConnection();
        const QByteArray body = "VER. 2.001";
        // The headers go at once and the 10-byte body one byte every 100 ms. Each gap stays within
        // the 400 ms limit, but the whole body takes about 1000 ms.
        s->write("HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n");
        // The timer is a child of the socket, so it is freed with it.
        auto* drip = new QTimer(s);
        // Shared and held by pointer, because the lambda is not mutable and needs a counter that
        // survives between its calls.
        auto sent = std::make_shared<int>(0);
        QObject::connect(drip, &QTimer::timeout, s, [s, drip, body, sent] {
            s->write(body.mid((*sent)++, 1));
            if (*sent == body.size()) {
                drip->stop();
                s->disconnectFromHost();
            }
        });
        drip->start(100);
    });
    Start();
    main_window->HTTP1()->Timeout_Ms = 400;
    const QString answer
        = main_window->HTTP1()->Get("http://127.0.0.1:" + QString::number(server.serverPort()) + "/x");
    EXPECT_EQ(answer, QString());
    // After the timeout the client must be free for the next request.
    EXPECT_FALSE(main_window->HTTP1()->Busy());
}

TEST_F(Ui_Test, Server_Down_Counts_As_Not_Newer_Without_A_Message)
{
    Start();
    quint16 port;
    {
        // Takes a free port and closes it when the scope ends, so nothing listens there and the
        // connection is refused.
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
        // The link must be hidden before any check has run.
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
        // Calls the link's handler directly; the expected URL in fake.urls shows it was opened.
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

// The handler's guard catches the error: a click() emits the signal without the application's
// notify, so an error that left the handler would reach this test.
TEST_F(Ui_Test, Error_Escaping_A_Handler_Is_Shown_And_Ends_The_Operation)
{
    Start();
    // OK in the options window writes the settings file; a folder in its way makes that fail.
    fs::create_directories(dir / "Struttor.xml" / "in the way");
    auto* options = Find<QPushButton>(main_window.get(), "Btn_Opz");
    // A mouse click goes through the application's event delivery, while click() emits the signal
    // directly, so both paths to the handler are covered.
    const std::pair<const char*, std::function<void()>> clicks[] = {
        {"mouse", [&] { QTest::mouseClick(options, Qt::LeftButton); }},
        {"signal", [&] { options->click(); }},
    };
    for (const auto& [how, click] : clicks) {
        SCOPED_TRACE(how);
        fake.errors.clear();
        // Set again for each round, so each opening of the options window presses OK.
        On_Modal([](QWidget* m) { QTest::mouseClick(qobject_cast<TFSoftOptions*>(m)->Btn_OK, Qt::LeftButton); });
        EXPECT_NO_THROW(click());
        // Exactly one message naming the file, and a main window still shown, mean the operation
        // ended and the program went on.
        ASSERT_EQ(fake.errors.size(), 1);
        EXPECT_TRUE(fake.errors[0].contains(QString::fromStdString((dir / "Struttor.xml").string())));
        EXPECT_TRUE(main_window->isVisible());
    }
}
