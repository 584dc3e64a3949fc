// libSKB_OpenAPI_IMS: the polled IMS library interface over the simulated telephone line.
// Events from the line are queued by a reader thread and handed out one per IMS_GetEvent.
// Strings cross the interface in CP949 and the line in UTF-8. The line's address ("host:port")
// is read from "SKB_OpenAPI_IMS.line" beside the library, which officesim writes when its line
// listens; without it the library uses officesim's default 127.0.0.1:18090.
#include "protocol/imsrecord.h"

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <fstream>
#include <iconv.h>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#define IMS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The name the code page is loaded under. TDX_IMS_CODEPAGE names another one, so that a test can
// give the library a code page it cannot load, as on a machine without it.
std::string codePage() {
    const char *name = std::getenv("TDX_IMS_CODEPAGE");
    return name && *name ? name : "CP949";
}

// Whether both directions of the code page can be loaded. Without them the library cannot speak
// CP949 at all: IMS_Init fails, as a library missing its code page does.
bool codePageLoads() {
    const std::string cp = codePage();
    for (const auto &[to, from] :
         {std::pair{"UTF-8", cp.c_str()}, std::pair{cp.c_str(), "UTF-8"}}) {
        iconv_t cd = iconv_open(to, from);
        if (cd == reinterpret_cast<iconv_t>(-1))
            return false;
        iconv_close(cd);
    }
    return true;
}

// Text in the other encoding; nothing when the code page cannot be loaded (never the bytes as
// they came, which would be UTF-8 where CP949 belongs).
std::string convert(const std::string &in, const char *to, const char *from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string out(in.size() * 4 + 4, '\0');
    char *src = const_cast<char *>(in.data());
    size_t srcLeft = in.size();
    char *dst = out.data();
    size_t dstLeft = out.size();
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
            // A character the other side cannot show: skip one byte, write "?".
            if (dstLeft == 0)
                break;
            *dst++ = '?';
            --dstLeft;
            ++src;
            --srcLeft;
        }
    }
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return out;
}

std::string toUtf8(const char *cp949) {
    return convert(cp949 ? cp949 : "", "UTF-8", codePage().c_str());
}
std::string toCp949(const std::string &utf8) {
    return convert(utf8, (codePage() + "//TRANSLIT").c_str(), "UTF-8");
}

std::string escape(const std::string &s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::vector<std::string> fields(const std::string &line) {
    std::vector<std::string> out(1);
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            out.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            const char n = line[++i];
            out.back() += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out.back() += c;
        }
    }
    return out;
}

// The address in the line file beside this library, read at every connection so that a
// restarted officesim on another port is found.
std::string lineAddress() {
    Dl_info self{};
    if (dladdr(reinterpret_cast<void *>(&lineAddress), &self) && self.dli_fname) {
        const std::string path = self.dli_fname;
        const size_t slash = path.rfind('/');
        const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
        std::ifstream file(dir + "/SKB_OpenAPI_IMS.line");
        std::string address;
        if (file >> address && address.find(':') != std::string::npos)
            return address;
    }
    return "127.0.0.1:18090";
}

// A CP949 field of `size` bytes with its terminating zero, cut at a character: a lead byte
// (0x81–0xFE) and its trail byte stay together or go together.
void copyField(char *dst, size_t size, const std::string &utf8) {
    const std::string text = toCp949(utf8);
    size_t n = 0;
    while (n < text.size()) {
        const auto lead = static_cast<unsigned char>(text[n]);
        const size_t width = lead >= 0x81 && lead <= 0xFE && n + 1 < text.size() ? 2 : 1;
        if (n + width > size - 1)
            break;
        n += width;
    }
    std::memcpy(dst, text.data(), n);
    dst[n] = '\0';
}

class Connection {
public:
    ~Connection() { close(); }

    bool open() {
        reapDeadConnection();
        std::lock_guard lock(m_mutex);
        if (m_fd >= 0)
            return true;
        const std::string address = lineAddress();
        const size_t colon = address.rfind(':');
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(std::atoi(address.c_str() + colon + 1)));
        if (inet_pton(AF_INET, address.substr(0, colon).c_str(), &sa.sin_addr) != 1)
            return false;
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        if (::connect(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa) != 0) {
            ::close(fd);
            return false;
        }
        m_fd = fd;
        m_dead = false;
        m_reader = std::thread([this, fd] { read(fd); });
        sendLocked({"HELLO", "ims"});
        return true;
    }

    void close() {
        {
            std::lock_guard lock(m_mutex);
            if (m_fd >= 0)
                ::shutdown(m_fd, SHUT_RDWR);
        }
        if (m_reader.joinable())
            m_reader.join();
        std::lock_guard lock(m_mutex);
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        m_dead = false;
    }

    bool send(const std::vector<std::string> &f) {
        if (!open())
            return false;
        std::lock_guard lock(m_mutex);
        return sendLocked(f);
    }

    bool nextEvent(ImsEventRecord *record) {
        std::lock_guard lock(m_mutex);
        if (m_events.empty())
            return false;
        *record = m_events.front();
        m_events.pop_front();
        return true;
    }

    // Sends a command and waits for its "RESULT" answer.
    int request(const std::vector<std::string> &f) {
        if (!open())
            return 32785; // API_FC_HOST_CONNECT_FAIL
        std::unique_lock lock(m_mutex);
        m_result.reset();
        sendLocked(f);
        if (!m_resultReady.wait_for(lock, std::chrono::seconds(5),
                                    [this] { return m_result.has_value(); }))
            return 32783; // API_FC_FAIL
        return *m_result;
    }

private:
    bool sendLocked(const std::vector<std::string> &f) {
        std::string line;
        for (size_t i = 0; i < f.size(); ++i) {
            if (i)
                line += '\t';
            line += escape(f[i]);
        }
        line += '\n';
        return m_fd >= 0 && !m_dead &&
               ::send(m_fd, line.data(), line.size(), MSG_NOSIGNAL) == ssize_t(line.size());
    }

    void read(int fd) {
        std::string buffer;
        char chunk[4096];
        // No record of the line comes near this (the client's line reader drops longer ones
        // too): a longer one is dropped whole, the rest of it up to its line break with it.
        constexpr size_t kMaxRecord = 16 * 1024;
        bool skipping = false;
        bool told = false;
        for (;;) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            std::string_view in(chunk, size_t(n));
            while (!in.empty()) {
                const size_t nl = in.find('\n');
                if (skipping) {
                    if (nl == std::string_view::npos)
                        break;
                    skipping = false;
                    in.remove_prefix(nl + 1);
                    continue;
                }
                const std::string_view part = in.substr(0, nl);
                if (buffer.size() + part.size() > kMaxRecord) {
                    buffer.clear();
                    if (!std::exchange(told, true))
                        std::fprintf(stderr, "IMS: a line record over %zu bytes was dropped\n",
                                     kMaxRecord);
                    skipping = nl == std::string_view::npos;
                    in.remove_prefix(nl == std::string_view::npos ? in.size() : nl + 1);
                    continue;
                }
                buffer.append(part);
                if (nl == std::string_view::npos)
                    break;
                handle(fields(buffer));
                buffer.clear();
                in.remove_prefix(nl + 1);
            }
        }
        // The line is gone: the library says so as the real one does.
        ImsEventRecord lost{};
        lost.Service = 30;
        lost.EvtType = 258; // EVT_DISCONNECTED
        std::lock_guard lock(m_mutex);
        m_events.push_back(lost);
        m_dead = true;
        (void)fd;
    }

    // A connection whose reader ended is closed before a new one is made.
    void reapDeadConnection() {
        {
            std::lock_guard lock(m_mutex);
            if (!m_dead)
                return;
        }
        close();
    }

    void handle(const std::vector<std::string> &f) {
        std::lock_guard lock(m_mutex);
        if (f[0] == "RESULT" && f.size() > 1) {
            m_result = std::atoi(f[1].c_str());
            m_resultReady.notify_all();
        } else if (f[0] == "IMSEVT" && f.size() >= 7) {
            ImsEventRecord r{};
            r.Service = std::atoi(f[1].c_str());
            r.EvtType = std::atoi(f[2].c_str());
            r.Result = std::atoi(f[3].c_str());
            copyField(r.Dn1, sizeof r.Dn1, f[4]);
            copyField(r.Dn2, sizeof r.Dn2, f[5]);
            copyField(r.ExtInfo, sizeof r.ExtInfo, f[6]);
            m_events.push_back(r);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_resultReady;
    std::optional<int> m_result;
    std::deque<ImsEventRecord> m_events;
    std::thread m_reader;
    int m_fd = -1;
    bool m_dead = false;
};

Connection &line() {
    static Connection c;
    return c;
}

// Set by IMS_Init when the code page loaded and the line took the start.
bool initialised = false;

std::string str(const char *s) {
    return toUtf8(s);
}

} // namespace

IMS_EXPORT int IMS_CALL IMS_Init(const char *appKey) {
    constexpr int kInitFail = 32769; // API_FC_INIT_FAIL
    initialised = codePageLoads() && line().send({"INIT", str(appKey)});
    return initialised ? 0 : kInitFail;
}

IMS_EXPORT int IMS_CALL IMS_Login(const char *id, const char *password) {
    // A library whose start failed cannot log in: nothing reaches the line.
    if (!initialised)
        return 32785;
    return line().send({"LOGIN", str(id), str(password)}) ? 0 : 32785;
}

IMS_EXPORT int IMS_CALL IMS_GetEvent(ImsEventRecord *record) {
    if (!record)
        return 1;
    return line().nextEvent(record) ? 0 : 1;
}

IMS_EXPORT int IMS_CALL IMS_ClickCall_Start(const char *number, int record, int a, int b) {
    return line().send({"CLICKCALL", str(number), std::to_string(record), std::to_string(a),
                        std::to_string(b)})
               ? 0
               : 32785;
}

IMS_EXPORT int IMS_CALL IMS_SendSms(const char *destinations, const char *message) {
    return line().send({"SENDSMS", str(destinations), str(message)}) ? 0 : 32785;
}

IMS_EXPORT int IMS_CALL IMS_TermRec_Start() {
    return line().send({"TERMREC_START"}) ? 0 : 32785;
}

IMS_EXPORT int IMS_CALL IMS_TermRec_Stop() {
    return line().send({"TERMREC_STOP"}) ? 0 : 32785;
}

IMS_EXPORT int IMS_CALL IMS_CallTransfer_Start(const char *target, int x) {
    return line().send({"TRANSFER", str(target), std::to_string(x)}) ? 0 : 32785;
}

IMS_EXPORT int IMS_CALL IMS_AuthSms(const char *phone) {
    return line().send({"AUTHSMS", str(phone)}) ? 0 : 32785;
}

IMS_EXPORT int IMS_CALL IMS_CreateUser(const char *id, const char *password, const char *phone,
                                       const char *code) {
    return line().request({"CREATEUSER", str(id), str(password), str(phone), str(code)});
}

IMS_EXPORT int IMS_CALL IMS_Close() {
    line().send({"CLOSE"});
    line().close();
    return 0;
}
