// The runtime's OpState entries for the host bridge: the table of reply slots that JavaScript answers with
// op_host_reply, and the application's message listeners that op_host_send calls. The runtime stores both
// when it is created; they are only touched on the JavaScript thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "zelk/runtime.h"

namespace zelk::host {

struct Replies {
  std::map<std::uint64_t, std::shared_ptr<ReplySlot>> slots;
  std::uint64_t last_id = 0;  // the first id handed out is 1

  // Stores the slot under a new id (last id plus 1) and returns the id.
  std::uint64_t add(std::shared_ptr<ReplySlot> slot) {
    slots.emplace(++last_id, std::move(slot));
    return last_id;
  }
  // Takes the slot stored under id out of the table; nullptr when there is none (never issued, or
  // already answered).
  std::shared_ptr<ReplySlot> take(std::uint64_t id) {
    auto it = slots.find(id);
    if (it == slots.end()) return nullptr;
    auto slot = std::move(it->second);
    slots.erase(it);
    return slot;
  }
};

struct HostListeners {
  std::vector<HostListener> listeners;  // in registration order
};

}  // namespace zelk::host
