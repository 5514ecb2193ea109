#pragma once

#include "tests/support/LoopbackServer.h"
#include "tests/support/TestCertificates.h"

#include <QString>
#include <QUrl>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

// The payment gateway's orders API on 127.0.0.1, over HTTP or, given a certificate, HTTPS. Every request
// must carry HTTP Basic with the secret key as user and an empty password, or it gets 401 without a
// challenge. Creations answer from a script, by default with a pending order holding a checkout link;
// reads answer from the orders created or stored.
class GatewayStandIn
{
public:
    struct Answer
    {
        enum class Kind { Reply, Drop, Stall };
        int status = 200;
        std::string body;
        Kind kind = Kind::Reply;
        std::chrono::milliseconds stall{0};

        static Answer reply(int status, std::string body)
        {
            return {status, std::move(body), Kind::Reply, {}};
        }
        // Sends the head of a 200 answer, then closes the connection.
        static Answer drop() { return {200, {}, Kind::Drop, {}}; }
        // Answers the default order only after waiting that long.
        static Answer stallFor(std::chrono::milliseconds wait) { return {200, {}, Kind::Stall, wait}; }
    };

    struct Request
    {
        std::string method;
        std::string target; // path and query as sent, still encoded
        std::string path;   // decoded
        std::multimap<std::string, std::string> headers;
        std::string body;
    };

    explicit GatewayStandIn(std::string secretKey, const CertificatePair *tls = nullptr);
    ~GatewayStandIn();

    // "http://127.0.0.1:port" or "https://127.0.0.1:port".
    QUrl baseUrl() const;

    // The next creation answers with this instead of the default; answers queue up.
    void scriptCreation(Answer answer);
    // What GET "/core/v5/orders/{id}" answers with for that id (200 with the text); unknown ids get 404.
    void storeOrder(const std::string &id, std::string json);
    // Stores the order as settled by one charge; status "paid" unless told otherwise.
    void markPaid(const std::string &id, long long amountCents, const std::string &paidAt,
                  const std::string &method, const std::string &status = "paid");

    std::vector<Request> requests() const;

private:
    void record(const httplib::Request &request);
    bool authorised(const httplib::Request &request, httplib::Response &response) const;
    void create(const httplib::Request &request, httplib::Response &response);
    void read(const httplib::Request &request, httplib::Response &response);
    void list(const httplib::Request &request, httplib::Response &response);

    std::string secretKey_;
    bool https_;
    std::unique_ptr<httplib::Server> server_;
    std::unique_ptr<LoopbackServer> loopback_;
    mutable std::mutex mutex_;
    std::deque<Answer> script_;
    std::map<std::string, std::string> orders_;
    std::map<std::string, std::string> statuses_;
    std::vector<Request> requests_;
    int created_ = 0;
};

} // namespace testsupport
