// The thread's page registry: knows the dialog pages of the thread, gives
// each active page its frame step and holds the cursors the pages show.
#pragma once

#include <cstdint>
#include <list>
#include <string>

#include <windows.h>

#include <foundation/timing/AsyncContainer.h>

class CWLBaseUIPage;

class CUIPageManagerImpl : public CAsyncContainer<CWLBaseUIPage, 0> {
 public:
  CUIPageManagerImpl();

  // The page becomes pending (whatever it was) and joins the page list.
  void AddPage(CWLBaseUIPage* page);
  // The page is marked removed and leaves the page list; its entry goes at
  // the end of the next Update.
  void RemovePage(CWLBaseUIPage* page);
  // The latest registered page still registered, or null.
  CWLBaseUIPage* GetTopPage() const;

  // Commits the pages added since the last step, advances every active page
  // (marked in use around its own step, so one removed meanwhile is only
  // dropped afterwards) and purges the pages removed.
  void Update(float dt);

  void SendPageMessage(std::int32_t dialogId, std::string text, std::int32_t value);
  void BroadcastPageMessage(std::string text, std::int32_t value);

  HCURSOR GetNormalCursor() const { return normalCursor; }
  HCURSOR GetHandCursor() const { return handCursor; }
  bool IsHandCursorRequested() const { return handCursorRequests != 0; }
  // Counted, not clamped: an extra release keeps the hand until balanced.
  void RequestHandCursor() { ++handCursorRequests; }
  void ReleaseHandCursor() { --handCursorRequests; }

  const std::list<CWLBaseUIPage*>& GetPages() const { return pages; }

 private:
  // Hands text and value to every active page that matches (all when
  // dialogId is null).
  void DeliverPageMessage(const std::int32_t* dialogId, const std::string& text, std::int32_t value);

  std::list<CWLBaseUIPage*> pages;
  HCURSOR normalCursor = nullptr;
  HCURSOR handCursor = nullptr;
  std::int32_t handCursorRequests = 0;
};

// The calling thread's registry, made on first use and never destroyed.
CUIPageManagerImpl* GetThreadPageRegistry();
