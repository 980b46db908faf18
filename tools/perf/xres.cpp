// What the X server holds for each of its clients, as the X-Resource
// extension counts it: the bytes of the pixmaps of every client (a
// redirected window's backing pixmap among them), with the client's
// process id where the server knows it. One line a client, then the total:
//   PID BYTES
//   total BYTES
// The measurements add a display's clients up into what the program, the
// window manager and the compositor make the X server keep.
#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

int main() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }
    xcb_res_query_clients_reply_t* r =
        xcb_res_query_clients_reply(c, xcb_res_query_clients(c), nullptr);
    if (!r) {
        std::fprintf(stderr, "no X-Resource extension\n");
        return 1;
    }
    const xcb_res_client_t* clients = xcb_res_query_clients_clients(r);
    const int n = xcb_res_query_clients_clients_length(r);
    // The process of each client, asked for all at once.
    std::map<std::uint32_t, long> pids;
    xcb_res_client_id_spec_t all{0, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    if (xcb_res_query_client_ids_reply_t* ids =
            xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids(c, 1, &all), nullptr)) {
        for (xcb_res_client_id_value_iterator_t it = xcb_res_query_client_ids_ids_iterator(ids);
             it.rem; xcb_res_client_id_value_next(&it)) {
            if (it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID &&
                xcb_res_client_id_value_value_length(it.data) == 1)
                pids[it.data->spec.client] = *xcb_res_client_id_value_value(it.data);
        }
        std::free(ids);
    }
    std::vector<xcb_res_query_client_pixmap_bytes_cookie_t> asked;
    for (int i = 0; i < n; ++i)
        asked.push_back(xcb_res_query_client_pixmap_bytes(c, clients[i].resource_base));
    double total = 0;
    for (int i = 0; i < n; ++i) {
        xcb_res_query_client_pixmap_bytes_reply_t* b =
            xcb_res_query_client_pixmap_bytes_reply(c, asked[static_cast<size_t>(i)], nullptr);
        if (!b) continue;
        const double bytes = b->bytes + 4294967296.0 * b->bytes_overflow;
        std::free(b);
        total += bytes;
        // The client's id base is how the server names it; its pid where known.
        long pid = -1;
        for (const auto& [base, p] : pids)
            if ((base & ~clients[i].resource_mask) == clients[i].resource_base) pid = p;
        std::printf("%ld %.0f\n", pid, bytes);
    }
    std::printf("total %.0f\n", total);
    std::free(r);
    xcb_disconnect(c);
    return 0;
}
