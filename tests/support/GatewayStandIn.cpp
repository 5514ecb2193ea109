#include "tests/support/GatewayStandIn.h"

#include <QByteArray>
#include <nlohmann/json.hpp>
#include <thread>

namespace testsupport {

namespace {

using Json = nlohmann::ordered_json;

const char *const jsonType = "application/json";

std::unique_ptr<httplib::Server> serverFor(const CertificatePair *tls)
{
    if (!tls)
        return std::make_unique<httplib::Server>();
    return std::make_unique<httplib::SSLServer>(tls->certificate.toLocal8Bit().constData(),
                                                tls->key.toLocal8Bit().constData());
}

Json defaultOrder(int number)
{
    const std::string n = std::to_string(number);
    return {{"id", "or_T" + n},
            {"code", "C" + n},
            {"status", "pending"},
            {"created_at", "2026-03-10T14:00:00Z"},
            {"checkouts",
             Json::array(
                 {{{"id", "chk_" + n}, {"status", "open"}, {"payment_url", "https://pay.local/chk_" + n}}})},
            {"charges", Json::array()}};
}

} // namespace

GatewayStandIn::GatewayStandIn(std::string secretKey, const CertificatePair *tls)
    : secretKey_(std::move(secretKey)), https_(tls != nullptr), server_(serverFor(tls))
{
    server_->set_tcp_nodelay(true); // answers go out at once, not held for the client's acknowledgement
    server_->Post("/core/v5/orders",
                  [this](const httplib::Request &q, httplib::Response &r) { create(q, r); });
    server_->Get("/core/v5/orders", [this](const httplib::Request &q, httplib::Response &r) { list(q, r); });
    server_->Get("/core/v5/orders/(.+)",
                 [this](const httplib::Request &q, httplib::Response &r) { read(q, r); });
    loopback_ = std::make_unique<LoopbackServer>(*server_);
}

GatewayStandIn::~GatewayStandIn() = default;

QUrl GatewayStandIn::baseUrl() const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2")
                    .arg(https_ ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(loopback_->port()));
}

void GatewayStandIn::scriptCreation(Answer answer)
{
    const std::lock_guard lock(mutex_);
    script_.push_back(std::move(answer));
}

void GatewayStandIn::storeOrder(const std::string &id, std::string json)
{
    const std::lock_guard lock(mutex_);
    orders_[id] = std::move(json);
}

void GatewayStandIn::markPaid(const std::string &id, long long amountCents, const std::string &paidAt,
                              const std::string &method, const std::string &status)
{
    const Json charge{{"id", "ch_" + id},
                      {"amount", amountCents},
                      {"status", "paid"},
                      {"payment_method", method},
                      {"paid_at", paidAt}};
    const Json order{{"id", id}, {"code", "C_" + id}, {"status", status}, {"charges", Json::array({charge})}};
    storeOrder(id, order.dump());
}

std::vector<GatewayStandIn::Request> GatewayStandIn::requests() const
{
    const std::lock_guard lock(mutex_);
    return requests_;
}

void GatewayStandIn::record(const httplib::Request &request)
{
    const std::lock_guard lock(mutex_);
    requests_.push_back({request.method,
                         request.target,
                         request.path,
                         {request.headers.begin(), request.headers.end()},
                         request.body});
}

bool GatewayStandIn::authorised(const httplib::Request &request, httplib::Response &response) const
{
    const std::string expected =
        "Basic " + QByteArray::fromStdString(secretKey_ + ":").toBase64().toStdString();
    if (request.get_header_value("Authorization") == expected)
        return true;
    response.status = 401;
    response.set_content(R"({"message":"Authorization has been denied for this request."})", jsonType);
    return false;
}

void GatewayStandIn::create(const httplib::Request &request, httplib::Response &response)
{
    record(request);
    if (!authorised(request, response))
        return;
    Answer answer;
    Json order;
    {
        const std::lock_guard lock(mutex_);
        if (!script_.empty()) {
            answer = std::move(script_.front());
            script_.pop_front();
        }
        if (answer.kind != Answer::Kind::Reply || answer.body.empty()) {
            order = defaultOrder(++created_);
            orders_[order["id"].get<std::string>()] = order.dump();
        }
    }
    switch (answer.kind) {
    case Answer::Kind::Drop:
        response.set_content_provider(1000, jsonType,
                                      [](size_t, size_t, httplib::DataSink &) { return false; });
        return;
    case Answer::Kind::Stall:
        std::this_thread::sleep_for(answer.stall);
        break;
    case Answer::Kind::Reply:
        break;
    }
    response.status = answer.status;
    response.set_content(answer.body.empty() ? order.dump() : answer.body, jsonType);
}

void GatewayStandIn::read(const httplib::Request &request, httplib::Response &response)
{
    record(request);
    if (!authorised(request, response))
        return;
    const std::lock_guard lock(mutex_);
    const auto order = orders_.find(request.matches[1]);
    if (order == orders_.end()) {
        response.status = 404;
        response.set_content(R"({"message":"Not found"})", jsonType);
        return;
    }
    response.set_content(order->second, jsonType);
}

void GatewayStandIn::list(const httplib::Request &request, httplib::Response &response)
{
    record(request);
    if (!authorised(request, response))
        return;
    const std::string status = request.get_param_value("status");
    Json data = Json::array();
    {
        const std::lock_guard lock(mutex_);
        for (const auto &[id, text] : orders_) {
            Json order = Json::parse(text);
            if (order.value("status", "") == status)
                data.push_back(std::move(order));
        }
    }
    const Json page{{"data", data}, {"paging", {{"total", data.size()}}}};
    response.set_content(page.dump(), jsonType);
}

} // namespace testsupport
