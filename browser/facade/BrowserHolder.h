#pragma once

// What one ICefBrower holds: its browser client, empty until BindWnd. The
// pointer is read from any thread (CallJSFunc), so it lives under a lock and
// readers take their own reference.

#include <memory>
#include <mutex>

#include "browser/client/ClientHandler.h"

class BrowserHolder {
 public:
  std::shared_ptr<client::ClientHandler> Client() const {
    std::lock_guard lock(m_lock);
    return m_client;
  }
  void SetClient(std::shared_ptr<client::ClientHandler> client) {
    std::lock_guard lock(m_lock);
    m_client = std::move(client);
  }

 private:
  mutable std::mutex m_lock;
  std::shared_ptr<client::ClientHandler> m_client;
};
