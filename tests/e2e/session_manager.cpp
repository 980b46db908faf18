// A session manager for the end-to-end runs, speaking XSMP as a desktop's
// does: it listens (its address on the first line of standard output, as
// "SESSION_MANAGER=..."), registers each client that connects, and on a
// line from standard input asks them:
//   checkpoint  a save with the session going on (shutdown False)
//   logout      a save for the session's end (shutdown True), then Die
// It reports, one line each: "registered ID", "saved ID" with the client's
// RestartCommand as "restart WORD...", and "closed ID".
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Client {
    SmsConn conn = nullptr;
    std::string id;
    std::vector<std::string> restart;
    bool dying = false;
};

std::vector<Client*> g_clients;
std::vector<IceConn> g_ice;

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

Status RegisterClient(SmsConn conn, SmPointer data, char* previousId) {
    auto* c = static_cast<Client*>(data);
    char* id = previousId ? previousId : SmsGenerateClientID(conn);
    c->id = id ? id : "";
    SmsRegisterClientReply(conn, id);
    // The first save of a new client only tells the manager how to start it.
    if (!previousId) SmsSaveYourself(conn, SmSaveLocal, False, SmInteractStyleNone, False);
    Say("registered " + c->id);
    if (id != previousId) std::free(id);
    if (previousId) std::free(previousId);
    return 1;
}

void InteractRequest(SmsConn conn, SmPointer, int) {
    SmsInteract(conn);
}
void InteractDone(SmsConn, SmPointer, Bool) {}
void SaveYourselfRequest(SmsConn conn, SmPointer, int, Bool, int, Bool, Bool) {
    SmsSaveYourself(conn, SmSaveLocal, False, SmInteractStyleNone, False);
}
void SaveYourselfPhase2Request(SmsConn conn, SmPointer) {
    SmsSaveYourselfPhase2(conn);
}

void SaveYourselfDone(SmsConn conn, SmPointer data, Bool) {
    auto* c = static_cast<Client*>(data);
    std::string line = "saved " + c->id + " restart";
    for (const std::string& w : c->restart) line += " " + w;
    Say(line);
    if (c->dying) SmsDie(conn);
}

void CloseConnection(SmsConn conn, SmPointer data, int count, char** reasons) {
    auto* c = static_cast<Client*>(data);
    Say("closed " + c->id);
    SmFreeReasons(count, reasons);
    // The ICE connection closes when the client's end does (main loop).
    SmsCleanUp(conn);
    for (auto it = g_clients.begin(); it != g_clients.end(); ++it)
        if (*it == c) {
            g_clients.erase(it);
            break;
        }
    delete c;
}

void SetProperties(SmsConn, SmPointer data, int count, SmProp** props) {
    auto* c = static_cast<Client*>(data);
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(props[i]->name, SmRestartCommand) == 0) {
            c->restart.clear();
            for (int v = 0; v < props[i]->num_vals; ++v)
                c->restart.emplace_back(static_cast<const char*>(props[i]->vals[v].value),
                                        static_cast<std::size_t>(props[i]->vals[v].length));
        }
        SmFreeProperty(props[i]);
    }
    std::free(props);
}

void DeleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i) std::free(names[i]);
    std::free(names);
}

void GetProperties(SmsConn conn, SmPointer) {
    SmsReturnProperties(conn, 0, nullptr);
}

Status NewClient(SmsConn conn, SmPointer, unsigned long* mask, SmsCallbacks* cb, char**) {
    auto* c = new Client;
    c->conn = conn;
    g_clients.push_back(c);
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask |
            SmsSaveYourselfDoneProcMask | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask |
            SmsDeletePropertiesProcMask | SmsGetPropertiesProcMask;
    cb->register_client = {RegisterClient, c};
    cb->interact_request = {InteractRequest, c};
    cb->interact_done = {InteractDone, c};
    cb->save_yourself_request = {SaveYourselfRequest, c};
    cb->save_yourself_phase2_request = {SaveYourselfPhase2Request, c};
    cb->save_yourself_done = {SaveYourselfDone, c};
    cb->close_connection = {CloseConnection, c};
    cb->set_properties = {SetProperties, c};
    cb->delete_properties = {DeleteProperties, c};
    cb->get_properties = {GetProperties, c};
    return 1;
}

// A client that goes without closing its connection ends it, not the
// manager (ICE's own handler exits).
void IgnoreIoError(IceConn) {}

// Anyone on this machine may connect: the runs have no ICE authority file.
Bool AcceptAnyHost(char*) {
    return True;
}

void Command(const std::string& line) {
    const bool logout = line == "logout";
    if (!logout && line != "checkpoint") {
        Say("unknown " + line);
        return;
    }
    for (Client* c : g_clients) {
        c->dying = logout;
        SmsSaveYourself(c->conn, SmSaveBoth, logout ? True : False, SmInteractStyleNone, False);
    }
}

}  // namespace

int main() {
    IceSetIOErrorHandler(IgnoreIoError);
    char error[256] = {};
    if (!SmsInitialize("purrl-e2e", "1.0", NewClient, nullptr, AcceptAnyHost, sizeof error,
                       error)) {
        std::fprintf(stderr, "session_manager: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listens = nullptr;
    if (!IceListenForConnections(&count, &listens, sizeof error, error) || count == 0) {
        std::fprintf(stderr, "session_manager: %s\n", error);
        return 1;
    }
    for (int i = 0; i < count; ++i) IceSetHostBasedAuthProc(listens[i], AcceptAnyHost);
    char* address = IceComposeNetworkIdList(count, listens);
    Say(std::string("SESSION_MANAGER=") + address);
    std::free(address);

    std::string pending;
    for (;;) {
        std::vector<pollfd> fds;
        fds.push_back({STDIN_FILENO, POLLIN, 0});
        for (int i = 0; i < count; ++i)
            fds.push_back({IceGetListenConnectionNumber(listens[i]), POLLIN, 0});
        for (IceConn ice : g_ice) fds.push_back({IceConnectionNumber(ice), POLLIN, 0});
        if (poll(fds.data(), fds.size(), -1) < 0) continue;
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buf[256];
            const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
            if (n <= 0) break;  // the run is over
            pending.append(buf, static_cast<std::size_t>(n));
            for (std::size_t nl; (nl = pending.find('\n')) != std::string::npos;) {
                Command(pending.substr(0, nl));
                pending.erase(0, nl + 1);
            }
        }
        for (int i = 0; i < count; ++i) {
            if (!(fds[1 + i].revents & POLLIN)) continue;
            IceAcceptStatus status;
            IceConn ice = IceAcceptConnection(listens[i], &status);
            if (!ice) continue;
            // The connection's setup runs through the messages that follow.
            IceConnectStatus cs;
            while ((cs = IceConnectionStatus(ice)) == IceConnectPending)
                if (IceProcessMessages(ice, nullptr, nullptr) != IceProcessMessagesSuccess) break;
            if (IceConnectionStatus(ice) == IceConnectAccepted)
                g_ice.push_back(ice);
            else
                IceCloseConnection(ice);
        }
        const std::vector<IceConn> open = g_ice;
        for (std::size_t k = 0; k < open.size(); ++k) {
            if (!(fds[1 + count + k].revents & (POLLIN | POLLHUP))) continue;
            if (IceProcessMessages(open[k], nullptr, nullptr) != IceProcessMessagesSuccess) {
                IceSetShutdownNegotiation(open[k], False);
                IceCloseConnection(open[k]);
                for (auto it = g_ice.begin(); it != g_ice.end(); ++it)
                    if (*it == open[k]) {
                        g_ice.erase(it);
                        break;
                    }
            }
        }
    }
    IceFreeListenObjs(count, listens);
    return 0;
}
