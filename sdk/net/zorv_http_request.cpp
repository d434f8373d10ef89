/*
 * Turns a URL and form fields into a request on the engine's client and passes the outcome to a
 * pair of callbacks. Run starts a routine when a live component can host it, and otherwise sends
 * directly with a completion callback. Both ways build the request in MakeRequest and end in
 * Finish, so logging and callbacks are the same.
 */
#include "sdk/net/zorv_http_request.h"

#include <vector>

#include "engine/net/http_client.h"
#include "sdk/platform/zorv_settings.h"
#include "sdk/platform/zorv_utils.h"

namespace {

engine::HttpRequest MakeRequest(ZorvHttpRequest::Kind kind, const std::string& url,
                                const std::map<std::string, std::string>& form) {
  engine::HttpRequest r;
  r.url = url;
  r.timeoutSeconds = ZorvSettings::requestTimeoutSeconds;
  r.connectTimeoutSeconds = ZorvSettings::connectTimeoutSeconds;
  // A GET ignores form; its parameters must already be in the URL.
  if (kind == ZorvHttpRequest::Kind::Post) {
    r.method = engine::HttpRequest::Method::Post;
    // The map is ordered by key, so the fields appear in the body sorted by name.
    std::vector<std::pair<std::string, std::string>> fields(form.begin(), form.end());
    r.body = engine::HttpClient::FormBody(fields);
  }
  return r;
}

void Finish(ZorvHttpRequest::Kind kind, const std::string& url, const engine::HttpResponse& response,
            const std::shared_ptr<HttpRequestCallBack>& callBack) {
  const char* name = kind == ZorvHttpRequest::Kind::Get ? "GetRequest" : "PostRequest";
  if (response.ok()) {
    ZorvUtils::showLog(std::string(name) + " success result:" + response.body, ZorvLogType::Info);
    // The callback object and each of its functions may be empty; the outcome is then only logged.
    if (callBack && callBack->onSuccess) callBack->onSuccess(response.body);
  } else {
    ZorvUtils::showLog(std::string(name) + " #url=" + url + " #erro:" + response.error, ZorvLogType::Error);
    if (callBack && callBack->onFail) callBack->onFail(response.error);
  }
}

// The parameters are taken by value because the coroutine outlives the call that starts it;
// references could dangle across co_await.
engine::Routine RequestRoutine(ZorvHttpRequest::Kind kind, std::string url, std::map<std::string, std::string> form,
                               std::shared_ptr<HttpRequestCallBack> callBack) {
  if (kind == ZorvHttpRequest::Kind::Get) ZorvUtils::showLog("GetRequest #url=" + url, ZorvLogType::Info);
  auto op = engine::HttpClient::Instance().Send(MakeRequest(kind, url, form));
  // A named awaiter: GCC 12 destroys a capturing lambda written inside the co_await
  // expression twice, which would release the operation early.
  auto completed = engine::WaitUntil([op] { return op->done; });
  co_await completed;
  Finish(kind, url, op->response, callBack);
}

}  // namespace

engine::Routine ZorvHttpRequest::GetRequest(std::string url, std::shared_ptr<HttpRequestCallBack> callBack) {
  return RequestRoutine(Kind::Get, std::move(url), {}, std::move(callBack));
}

engine::Routine ZorvHttpRequest::PostRequest(std::string url, std::map<std::string, std::string> form,
                                             std::shared_ptr<HttpRequestCallBack> callBack) {
  return RequestRoutine(Kind::Post, std::move(url), std::move(form), std::move(callBack));
}

void ZorvHttpRequest::Run(Kind kind, const std::string& url, std::map<std::string, std::string> form,
                          std::shared_ptr<HttpRequestCallBack> callBack) {
  ZorvUtils* host = ZorvUtils::instance.Get();
  if (host && host->isActiveAndEnabled()) {
    // form and callBack are moved only in this branch, so the direct send below still has them.
    auto handle = host->StartRoutine(RequestRoutine(kind, url, std::move(form), std::move(callBack)));
    if (handle.valid()) return;
    return;
  }
  // The routine logs a GET itself; the direct send bypasses it, so the line is written here.
  if (kind == Kind::Get) ZorvUtils::showLog("GetRequest #url=" + url, ZorvLogType::Info);
  // The lambda holds its own copies, since it can run after this method has returned.
  engine::HttpClient::Instance().Send(
      MakeRequest(kind, url, form),
      [kind, url, callBack](const engine::HttpResponse& r) { Finish(kind, url, r, callBack); });
}
