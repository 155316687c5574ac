/*
 * Serves HTTP or HTTPS from one network thread. Accept opens a Session per connection, which moves
 * from callback to callback: wait for a request, scan and parse its head, read its body, hand it
 * to the Api, write the answer, then wait again or finish. Slower calls run on a worker pool and
 * post their results back, so session state stays on the network thread and needs no lock. A
 * session lives through the shared pointers its pending callbacks hold; the server's table has
 * only weak ones. ServeStream applies the same head and body limits without sockets.
 */
#include "GameServer.h"

#include <atomic>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>  // Boost 1.74's Asio uses std::exchange without including it

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <spdlog/spdlog.h>

#include "DateServer.h"

namespace morvessa::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

// Reads a request's head (request line and header lines) as it arrives and
// stops at the first limit it passes, so an endless line or an endless list of
// headers is refused after a few kilobytes instead of being buffered.
class HeadScan {
public:
    enum class Result { NEED_MORE, DONE, URI_TOO_LONG, HEADERS_TOO_LARGE };

    void Reset() { *this = HeadScan(); }
    // Takes the whole buffer on each call, not just the new bytes: scanned_ remembers where the
    // last call ended. The data must therefore start at the same first byte until Reset. After
    // NEED_MORE, call again with more appended.
    Result Feed(std::string_view data, const GameServer::Options& o) {
        for (; scanned_ < data.size(); ++scanned_) {
            const char c = data[scanned_];
            if (c == '\n') {
                // A blank line, "\r\n" or a bare "\n", ends the head only once a first line has
                // been counted.
                if (lines_ > 0 && !lineHasText_) {
                    headEnd_ = scanned_ + 1;
                    return Result::DONE;
                }
                ++lines_;
                // The request line is lines_ 1 and is not a header, hence the minus one. With
                // maxHeaders 64, the 64th header line makes lines_ 65 and passes; the 65th makes
                // it 66 and is refused.
                if (lines_ - 1 > o.maxHeaders) return Result::HEADERS_TOO_LARGE;
                lineLength_ = 0;
                lineHasText_ = false;
                continue;
            }
            // The length includes the '\r' but not the '\n', so "GET / HTTP/1.1" counts as 15 when
            // it ends in "\r\n".
            ++lineLength_;
            if (c != '\r') lineHasText_ = true;
            if (lines_ == 0 && lineLength_ > o.maxRequestLine) return Result::URI_TOO_LONG;
            if (lines_ > 0 && lineLength_ > o.maxHeaderLine) return Result::HEADERS_TOO_LARGE;
            // The total limit blames whichever part was being read: the URI during the first line,
            // the headers after it.
            if (scanned_ + 1 > o.maxHeaderBytes) return lines_ == 0 ? Result::URI_TOO_LONG : Result::HEADERS_TOO_LARGE;
        }
        return Result::NEED_MORE;
    }
    std::size_t headEnd() const { return headEnd_; }
    bool started() const { return scanned_ > 0; }

private:
    std::size_t scanned_ = 0;
    std::size_t lineLength_ = 0;
    std::size_t lines_ = 0;
    bool lineHasText_ = false;
    std::size_t headEnd_ = 0;
};

using RequestParser = http::request_parser<http::string_body>;

// The limits of a request's head and body, the same for every connection.
void LimitParser(RequestParser& parser, const GameServer::Options& o) {
    // The scan does not check the total on a '\n', so it can accept a head up to two bytes over
    // the limit: with 16384, line feeds at offsets 16384 and 16385 give a headEnd of 16386. The
    // parser's limit has the same slack, so the scan's verdict comes first.
    parser.header_limit(static_cast<std::uint32_t>(o.maxHeaderBytes + 2));
    parser.body_limit(o.maxBodyBytes);
}

// What the API sees of a parsed request (its body moved out).
ApiRequest ToApiRequest(http::request<http::string_body>& request, const std::string& remote) {
    // Everything is copied or moved out, because the session destroys its parser before the call
    // is handled.
    ApiRequest call;
    call.method = std::string(request.method_string());
    call.target = std::string(request.target());
    call.authorization = std::string(request[http::field::authorization]);
    call.body = std::move(request.body());
    call.remote = remote;
    return call;
}

// Lets one table hold both plain and TLS sessions, which are different instantiations of Session.
class SessionBase {
public:
    virtual ~SessionBase() = default;
    virtual void Drain() = 0;
};

}  // namespace

struct GameServer::Impl {
    explicit Impl(Options o) : options(std::move(o)) {}
    ~Impl() {
        Stop();
        // Sessions still queued in the context unregister themselves while it
        // is destroyed, so the context goes before the table they use.
        acceptor.reset();
        acceptPause.reset();
        reportTimer.reset();
        io.reset();
    }

    bool Start(std::string* error);
    void Stop();
    void Accept();
    void ScheduleReport();
    void Report();
    template <class Stream, class... Args>
    void Open(Args&&... streamArgs);

    Options options;
    // Member order matters here: api holds references to the storage and to refusals, so it is
    // declared after them and destroyed before them.
    std::unique_ptr<Storage> ownedStorage;
    Storage* storage = nullptr;
    Refusals refusals;
    std::unique_ptr<Api> api;

    // Touched on the network thread only.
    std::unordered_map<SessionBase*, std::weak_ptr<SessionBase>> sessions;
    // Sum of the bodyReserved_ of the live sessions, checked against maxBodyBytesInFlight before a
    // body is read.
    std::size_t bodyBytesInFlight = 0;
    bool draining = false;
    // Atomic because Stop and GameServer::connections read it from other threads while sessions
    // change it.
    std::atomic<std::size_t> connections{0};

    std::unique_ptr<asio::io_context> io = std::make_unique<asio::io_context>(1);
    std::optional<asio::ssl::context> tls;
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> acceptPause;
    std::optional<asio::steady_timer> reportTimer;
    std::unique_ptr<asio::thread_pool> workers;
    std::thread ioThread;
    int boundPort = 0;
};

namespace {

// One connection over a plain socket or a TLS stream. At any moment phase_ says what it is doing,
// and the phase decides how a deadline, a drain or a late callback is treated. Create it with
// make_shared and then call Begin; each asynchronous step captures a shared pointer, and the
// session is destroyed when the last such callback is gone.
template <class Stream>
class Session : public SessionBase, public std::enable_shared_from_this<Session<Stream>> {
public:
    static constexpr bool kTls = !std::is_same_v<Stream, tcp::socket>;

    template <class... Args>
    Session(GameServer::Impl& server, Args&&... streamArgs)
        : server_(server), stream_(std::forward<Args>(streamArgs)...), timer_(*server.io) {
        ++server_.connections;
    }
    ~Session() override {
        ReleaseBody();
        server_.sessions.erase(this);
        --server_.connections;
    }

    void Begin() {
        // Done here and not in the constructor, where weak_from_this would still be empty.
        server_.sessions.emplace(this, this->weak_from_this());
        error_code ec;
        Socket().set_option(tcp::no_delay(true), ec);
        const auto peer = Socket().remote_endpoint(ec);
        remote_ = ec ? "?" : peer.address().to_string();
        if constexpr (kTls) {
            // The handshake counts as HEAD, so requestTimeout limits it and Drain shortens it just
            // as for a request that is arriving.
            phase_ = Phase::HEAD;
            Deadline(server_.options.requestTimeout);
            stream_.async_handshake(asio::ssl::stream_base::server, [self = this->shared_from_this()](error_code e) {
                if (e) return self->Close();
                self->WaitRequest();
            });
        } else {
            WaitRequest();
        }
    }

    void Drain() override {
        if (phase_ == Phase::IDLE) return Close();
        // Half the drain time is for receiving and the rest is left for handling and answering.
        // With the default 1500 ms, a request still arriving has 750 ms to complete.
        if (phase_ == Phase::HEAD || phase_ == Phase::BODY)
            Deadline(std::min(server_.options.requestTimeout, server_.options.drainTimeout / 2));
        // Requests being handled or answered finish; their reply says close.
    }

private:
    enum class Phase { IDLE, HEAD, BODY, HANDLING, WRITING, REFUSING, CLOSING, CLOSED };

    tcp::socket& Socket() { return beast::get_lowest_layer(stream_); }

    // Replaces the current deadline. Cancelling a timer cannot recall a callback that is already
    // queued, so each wait remembers its generation and does nothing if a newer Deadline or a
    // NoDeadline has raised the counter since.
    void Deadline(std::chrono::milliseconds after) {
        const unsigned generation = ++generation_;
        timer_.expires_after(after);
        timer_.async_wait([self = this->shared_from_this(), generation](error_code ec) {
            if (!ec && generation == self->generation_) self->OnDeadline();
        });
    }
    void NoDeadline() {
        ++generation_;
        timer_.cancel();
    }

    // What running out of time means depends on the phase: a request still arriving is refused,
    // one being handled is left alone, and an idle, writing or closing connection is cut.
    void OnDeadline() {
        if (phase_ == Phase::HANDLING) return;
        if (phase_ != Phase::HEAD && phase_ != Phase::BODY) return Close();
        // Read no more; a slow client gets its answer and the connection ends.
        phase_ = Phase::REFUSING;
        // Cancelling a TLS operation midway leaves the stream in no dependable state for a reply,
        // so the timeout is counted and the connection closed without a 408.
        if constexpr (kTls) {
            server_.refusals.Count(Refusal::HEAD_TIMEOUT);
            return Close();
        }
        error_code ec;
        // The outstanding read completes with an error, and its callback returns at once because
        // Stale sees REFUSING. Without the phase change above, that callback would take the error
        // as a reason to Close and cut off the reply.
        Socket().cancel(ec);
        Refuse(http::status::request_timeout, Refusal::HEAD_TIMEOUT);
    }

    // True once the session has stopped taking input; read callbacks that arrive later must then
    // leave the state alone.
    bool Stale() const { return phase_ == Phase::REFUSING || phase_ == Phase::CLOSING || phase_ == Phase::CLOSED; }

    // Starts each round, on a new connection and after each kept-alive answer. The scanner and
    // parser are renewed, but buffer_ is kept, since it may already hold the start of the next
    // request.
    void WaitRequest() {
        if (server_.draining) return Close();
        phase_ = Phase::IDLE;
        scan_.Reset();
        parser_.reset();
        if (buffer_.size() == 0) {
            // An idle connection keeps no buffer.
            buffer_.shrink_to_fit();
            Deadline(server_.options.idleTimeout);
            return ReadHead();
        }
        // A pipelined request is already here.
        phase_ = Phase::HEAD;
        Deadline(server_.options.requestTimeout);
        Scan();
    }

    void ReadHead() {
        stream_.async_read_some(buffer_.prepare(4096), [self = this->shared_from_this()](error_code ec, std::size_t n) {
            if (self->Stale()) return;
            if (ec) return self->Close();
            self->buffer_.commit(n);
            // The first byte ends the idle wait and starts requestTimeout. Later bytes do not
            // restart it, so sending one byte at a time gains a client nothing; the same deadline
            // runs on through the body until Handle.
            if (self->phase_ == Phase::IDLE) {
                self->phase_ = Phase::HEAD;
                self->Deadline(self->server_.options.requestTimeout);
            }
            self->Scan();
        });
    }

    void Scan() {
        const auto data = buffer_.cdata();
        switch (scan_.Feed({static_cast<const char*>(data.data()), data.size()}, server_.options)) {
            case HeadScan::Result::NEED_MORE: return ReadHead();
            case HeadScan::Result::URI_TOO_LONG: return Refuse(http::status::uri_too_long, Refusal::URI_TOO_LONG);
            case HeadScan::Result::HEADERS_TOO_LARGE:
                return Refuse(http::status::request_header_fields_too_large, Refusal::HEADERS_TOO_LARGE);
            case HeadScan::Result::DONE: return ParseHead();
        }
    }

    // Gives the parser exactly the scanned head. Body bytes that came along stay in buffer_ for
    // ReadBody, or for the next round when the request has no body.
    void ParseHead() {
        parser_.emplace();
        LimitParser(*parser_, server_.options);
        error_code ec;
        const auto head = buffer_.cdata();
        const std::size_t used = parser_->put(asio::buffer(head.data(), scan_.headEnd()), ec);
        buffer_.consume(used);
        if (ec == http::error::body_limit) return Refuse(http::status::payload_too_large, Refusal::BODY_TOO_LARGE);
        if (ec || !parser_->is_header_done()) return Refuse(http::status::bad_request, Refusal::BAD_REQUEST);

        const auto length = parser_->content_length();
        // A chunked body does not announce its size, so it reserves the largest one allowed. With
        // the defaults, 16 MiB in flight at 128 KiB each admits 128 chunked requests at once; the
        // next gets a 503.
        const std::size_t reserve = length ? static_cast<std::size_t>(*length)
                                           : (parser_->chunked() ? server_.options.maxBodyBytes : 0);
        if (server_.bodyBytesInFlight + reserve > server_.options.maxBodyBytesInFlight)
            return Refuse(http::status::service_unavailable, Refusal::BODIES_FULL);
        // Remembered per session so ReleaseBody can return exactly this amount, whether the
        // request ends in an answer, a refusal or a closed connection.
        bodyReserved_ = reserve;
        server_.bodyBytesInFlight += reserve;

        if (parser_->is_done()) return Handle();
        phase_ = Phase::BODY;
        const auto expect = parser_->get()[http::field::expect];
        if (beast::iequals(expect, "100-continue")) {
            // curl asks before sending a body over a kilobyte and waits a second for this.
            static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            // The text is static because the write refers to it until the callback runs. The body
            // is read only after that, still under the request's deadline.
            asio::async_write(stream_, asio::buffer(kContinue), [self = this->shared_from_this()](error_code e, std::size_t) {
                if (self->Stale()) return;
                if (e) return self->Close();
                self->ReadBody();
            });
            return;
        }
        ReadBody();
    }

    // Reads until the parser has the whole message. Bytes beyond it remain in buffer_ and are
    // picked up by WaitRequest as a pipelined request. A chunked body over the limit is found
    // here, as no length gave it away earlier.
    void ReadBody() {
        http::async_read(stream_, buffer_, *parser_, [self = this->shared_from_this()](error_code ec, std::size_t) {
            if (self->Stale()) return;
            if (ec == http::error::body_limit)
                return self->Refuse(http::status::payload_too_large, Refusal::BODY_TOO_LARGE);
            if (ec == http::error::end_of_stream || ec == asio::error::eof) return self->Close();
            if (ec) return self->Refuse(http::status::bad_request, Refusal::BAD_REQUEST);
            self->Handle();
        });
    }

    // Moves the complete request from the parser to the Api. No read is outstanding while it is
    // handled, so one connection has at most one call in progress and pipelined requests are
    // answered in order.
    void Handle() {
        phase_ = Phase::HANDLING;
        NoDeadline();
        auto& request = parser_->get();
        // Must be read before the parser is reset, which destroys the request.
        keepAlive_ = request.keep_alive();
        ApiRequest call = ToApiRequest(request, remote_);
        parser_.reset();
        // Quick targets run here on the network thread, while other calls may be running on
        // several workers, so Api::Handle has to cope with concurrent calls.
        if (Api::IsQuick(call.target)) return Respond(server_.api->Handle(call));
        asio::post(*server_.workers, [self = this->shared_from_this(), call = std::move(call)]() mutable {
            ApiResponse response = self->server_.api->Handle(call);
            // Taken before self is moved into the callback below. The move leaves the worker
            // without a reference, so the session is not destroyed on a worker thread.
            auto& io = *self->server_.io;
            asio::post(io, [self = std::move(self), response = std::move(response)]() mutable {
                if (self->phase_ == Phase::HANDLING) self->Respond(response);
            });
        });
    }

    void Respond(const ApiResponse& r) {
        ReleaseBody();
        response_ = {};
        response_.version(11);
        response_.result(static_cast<unsigned>(r.status));
        response_.set(http::field::server, "morvessa-server");
        if (!r.contentType.empty()) response_.set(http::field::content_type, r.contentType);
        if (!r.allow.empty()) response_.set(http::field::allow, r.allow);
        if (r.retryAfter > 0) response_.set(http::field::retry_after, std::to_string(r.retryAfter));
        if (r.noStore) response_.set(http::field::cache_control, "no-store");
        response_.body() = r.body;
        // A drain that began while the request was being handled turns keep-alive off here, which
        // makes Write go on to Finish instead of waiting for another request.
        response_.keep_alive(keepAlive_ && !server_.draining);
        response_.prepare_payload();
        phase_ = Phase::WRITING;
        Write();
    }

    // Refusals end the connection: whatever else the client sends is not read.
    void Refuse(http::status status, Refusal kind) {
        server_.refusals.Count(kind);
        ReleaseBody();
        parser_.reset();
        response_ = {};
        response_.version(11);
        response_.result(status);
        response_.set(http::field::server, "morvessa-server");
        response_.set(http::field::content_type, "application/json");
        if (status == http::status::service_unavailable) response_.set(http::field::retry_after, "5");
        // The name goes into the JSON unescaped, so refusal names must not contain quotes or
        // backslashes.
        response_.body() = std::string("{\"error\":\"") + RefusalName(kind) + "\"}";
        response_.keep_alive(false);
        response_.prepare_payload();
        phase_ = Phase::REFUSING;
        Write();
    }

    // Sends response_, which is a member because the asynchronous write refers to it until it
    // completes. The answer's own keep_alive flag then decides between another round and Finish.
    void Write() {
        Deadline(server_.options.writeTimeout);
        http::async_write(stream_, response_, [self = this->shared_from_this()](error_code ec, std::size_t) {
            // The write deadline may already have closed the connection; nothing is left to do
            // then.
            if (self->phase_ == Phase::CLOSED) return;
            if (ec) return self->Close();
            if (self->response_.keep_alive()) return self->WaitRequest();
            self->Finish();
        });
    }

    void Finish() {
        phase_ = Phase::CLOSING;
        // Limits how long the peer can hold up the close, with a much shorter wait during a drain
        // so that Stop is not delayed.
        Deadline(std::chrono::milliseconds(server_.draining ? 50 : 1000));
        if constexpr (kTls) {
            stream_.async_shutdown([self = this->shared_from_this()](error_code) { self->Close(); });
        } else {
            // Half-close and read out what the client still sends, for a moment:
            // closing with unread data would reset the connection and could
            // throw away the answer before the client reads it.
            error_code ec;
            Socket().shutdown(tcp::socket::shutdown_send, ec);
            Discard();
        }
    }

    void Discard() {
        Socket().async_read_some(asio::buffer(discard_), [self = this->shared_from_this()](error_code ec, std::size_t n) {
            if (self->phase_ != Phase::CLOSING) return;
            self->discarded_ += n;
            // At most a little over 256 KiB is thrown away: 64 full reads of 4096 bytes make
            // exactly 262144 and go on, the 65th closes.
            if (ec || self->discarded_ > 256 * 1024) return self->Close();
            self->Discard();
        });
    }

    // Can be called from any phase and more than once. Closing the socket makes pending operations
    // complete with an error, and as their callbacks go, so do the references that keep the
    // session alive.
    void Close() {
        if (phase_ == Phase::CLOSED) return;
        phase_ = Phase::CLOSED;
        NoDeadline();
        ReleaseBody();
        error_code ec;
        Socket().close(ec);
    }

    // Harmless to repeat: the reservation is zeroed, so the answer, Close and the destructor can
    // each call it without subtracting twice.
    void ReleaseBody() {
        server_.bodyBytesInFlight -= bodyReserved_;
        bodyReserved_ = 0;
    }

    GameServer::Impl& server_;
    Stream stream_;
    asio::steady_timer timer_;
    unsigned generation_ = 0;
    Phase phase_ = Phase::IDLE;
    beast::flat_buffer buffer_;
    HeadScan scan_;
    std::optional<RequestParser> parser_;
    http::response<http::string_body> response_;
    bool keepAlive_ = true;
    std::size_t bodyReserved_ = 0;
    std::array<char, 4096> discard_{};
    std::size_t discarded_ = 0;
    std::string remote_;
};

}  // namespace

// The temporary shared pointer is gone when this returns; the session survives because Begin has
// started an operation that holds another.
template <class Stream, class... Args>
void GameServer::Impl::Open(Args&&... streamArgs) {
    std::make_shared<Session<Stream>>(*this, std::forward<Args>(streamArgs)...)->Begin();
}

// Keeps one accept outstanding and renews it after each connection. An error renews it through the
// acceptPause timer instead, and a drain ends the chain.
void GameServer::Impl::Accept() {
    acceptor->async_accept([this](error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || draining) return;
        if (ec) {
            // Out of descriptors: pause instead of spinning on the error.
            acceptPause->expires_after(std::chrono::milliseconds(50));
            acceptPause->async_wait([this](error_code e) {
                if (!e && !draining) Accept();
            });
            return;
        }
        // Over the limit the socket is closed without an HTTP answer, but accepting goes on, so
        // service resumes as soon as a session ends.
        if (connections >= options.maxConnections) {
            refusals.Count(Refusal::CONNECTIONS_FULL);
            socket.close(ec);
        } else if (tls) {
            Open<asio::ssl::stream<tcp::socket>>(std::move(socket), *tls);
        } else {
            Open<tcp::socket>(std::move(socket));
        }
        Accept();
    });
}

void GameServer::Impl::Report() {
    const std::string report = refusals.TakeReport();
    if (!report.empty()) spdlog::warn("morvessa-server refused: {}", report);
}

// A timer that sets itself again after each report, until it is cancelled or a drain begins.
void GameServer::Impl::ScheduleReport() {
    reportTimer->expires_after(options.reportInterval);
    reportTimer->async_wait([this](error_code ec) {
        if (ec || draining) return;
        Report();
        ScheduleReport();
    });
}

// Checks the options, loads the certificate, opens the storage, binds, and only then starts
// threads. A failure at any step before that returns false with no thread to clean up.
bool GameServer::Impl::Start(std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (ioThread.joinable()) return fail("already started");
    if (options.port < 0 || options.port > 65535) return fail("port out of range: " + std::to_string(options.port));

    if (!options.certFile.empty() || !options.keyFile.empty()) {
        // Never fall back to plain HTTP when HTTPS was asked for.
        if (options.certFile.empty() || options.keyFile.empty()) return fail("HTTPS needs both a certificate and a key");
        try {
            tls.emplace(asio::ssl::context::tls_server);
            tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                             asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                             asio::ssl::context::no_tlsv1_1);
            tls->use_certificate_chain_file(options.certFile);
            tls->use_private_key_file(options.keyFile, asio::ssl::context::pem);
        } catch (const boost::system::system_error& e) {
            // Without this reset, https() would report true after a failed load.
            tls.reset();
            return fail("the certificate and key cannot be used (" + options.certFile + ", " + options.keyFile +
                        "): " + e.what());
        }
    }

    storage = options.storage;
    if (!storage) {
        std::string why;
        ownedStorage = OpenStorage(options.db, &why);
        if (!ownedStorage) return fail("cannot open the database: " + why);
        storage = ownedStorage.get();
    }
    api = std::make_unique<Api>(*storage, refusals, options.api, options.utcMicros);

    try {
        // make_address accepts only numeric addresses, so "localhost" is translated by hand; any
        // other host name throws and is reported as a bind failure.
        const auto address = asio::ip::make_address(options.bind == "localhost" ? "127.0.0.1" : options.bind);
        acceptor.emplace(*io);
        const tcp::endpoint endpoint(address, static_cast<unsigned short>(options.port));
        acceptor->open(endpoint.protocol());
        // SO_REUSEADDR only (quick restarts); never SO_REUSEPORT, which would
        // let a second server silently share the port.
        acceptor->set_option(tcp::acceptor::reuse_address(true));
        acceptor->bind(endpoint);
        acceptor->listen(asio::socket_base::max_listen_connections);
        // Asked of the socket and not copied from the options, since port 0 lets the system
        // choose.
        boundPort = acceptor->local_endpoint().port();
    } catch (const boost::system::system_error& e) {
        acceptor.reset();
        return fail("cannot bind " + options.bind + ":" + std::to_string(options.port) + ": " + e.code().message());
    }

    acceptPause.emplace(*io);
    reportTimer.emplace(*io);
    workers = std::make_unique<asio::thread_pool>(static_cast<std::size_t>(std::max(1, options.workers)));
    draining = false;
    // Accept and ScheduleReport come before the thread starts: io->run returns as soon as it has
    // no work, so the first operations must already be queued.
    Accept();
    ScheduleReport();
    ioThread = std::thread([this] { io->run(); });
    return true;
}

void GameServer::Impl::Stop() {
    if (!ioThread.joinable()) return;
    const auto deadline = std::chrono::steady_clock::now() + options.drainTimeout;
    // Posted because sessions and draining belong to the network thread. The caller only watches
    // the atomic connection count below.
    asio::post(*io, [this] {
        draining = true;
        error_code ec;
        acceptor->close(ec);
        acceptPause->cancel();
        reportTimer->cancel();
        // Drain may close a session, which unregisters it: walk a copy.
        std::vector<std::shared_ptr<SessionBase>> open;
        for (auto& [raw, weak] : sessions)
            if (auto s = weak.lock()) open.push_back(std::move(s));
        for (auto& s : open) s->Drain();
    });
    while (connections > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Sessions still open at this point are abandoned, not closed: callbacks left in the stopped
    // context keep them until the context is destroyed.
    io->stop();
    ioThread.join();
    // Workers may still post answers to the stopped context; it outlives them.
    workers->join();
    // A last report, made after both joins, when neither the network thread nor a worker can still
    // be counting refusals.
    Report();
    boundPort = 0;
}

GameServer::GameServer(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}
// Defined here, where Impl is a complete type, as unique_ptr needs. Destroying Impl also stops a
// running server.
GameServer::~GameServer() = default;
bool GameServer::Start(std::string* error) { return impl_->Start(error); }
void GameServer::Stop() { impl_->Stop(); }
int GameServer::port() const { return impl_->boundPort; }
bool GameServer::https() const { return impl_->tls.has_value(); }
const Refusals& GameServer::refusals() const { return impl_->refusals; }
std::size_t GameServer::connections() const { return impl_->connections; }
// Call it only after a successful Start; the pointer is null until Start has set it.
Storage& GameServer::storage() { return *impl_->storage; }

std::string GameServer::url() const {
    std::string host = impl_->options.bind;
    if (host == "0.0.0.0" || host.empty()) host = "127.0.0.1";
    if (host == "::") host = "::1";
    if (host.find(':') != std::string::npos) host = "[" + host + "]";
    return std::string(https() ? "https://" : "http://") + host + ":" + std::to_string(impl_->boundPort);
}

// Each turn of the loop takes one request off the front of the stream with a new scanner and
// parser. There are no timeouts and no in-flight limit here, so those refusals do not occur, and
// the refusals pushed here are not counted in Refusals.
std::vector<int> ServeStream(Api& api, const GameServer::Options& options, std::string_view stream) {
    std::vector<int> statuses;
    while (!stream.empty()) {
        HeadScan scan;
        switch (scan.Feed(stream, options)) {
            case HeadScan::Result::NEED_MORE: return statuses;
            case HeadScan::Result::URI_TOO_LONG: statuses.push_back(414); return statuses;
            case HeadScan::Result::HEADERS_TOO_LARGE: statuses.push_back(431); return statuses;
            case HeadScan::Result::DONE: break;
        }
        RequestParser parser;
        LimitParser(parser, options);
        error_code ec;
        std::size_t used = parser.put(asio::buffer(stream.data(), scan.headEnd()), ec);
        if (ec == http::error::body_limit) return statuses.push_back(413), statuses;
        if (ec || !parser.is_header_done()) return statuses.push_back(400), statuses;
        stream.remove_prefix(used);
        while (!parser.is_done()) {
            if (stream.empty()) return statuses;  // the client has not sent all of it
            used = parser.put(asio::buffer(stream.data(), stream.size()), ec);
            // need_more only says that the bytes so far do not finish the message, so it is
            // cleared and the loop goes on with what is left.
            if (ec == http::error::need_more) ec = {};
            if (ec == http::error::body_limit) return statuses.push_back(413), statuses;
            if (ec) return statuses.push_back(400), statuses;
            // The parser took nothing from what remains, so another turn would repeat forever; the
            // request counts as incomplete and gets no status.
            if (used == 0) return statuses;
            stream.remove_prefix(used);
        }
        auto& request = parser.get();
        const bool keepAlive = request.keep_alive();
        statuses.push_back(api.Handle(ToApiRequest(request, "127.0.0.1")).status);
        if (!keepAlive) return statuses;
    }
    return statuses;
}

}  // namespace morvessa::server
