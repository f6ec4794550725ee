// What the fetcher keeps from the header lines of the responses of one transfer.
#pragma once

#include <string>
#include <string_view>

class ResponseHead {
public:
    // One header line as libcurl passes it, line end included. A status line starts a new
    // response (a redirection, an interim answer or a proxy's answer comes before the final one),
    // so only the final response's headers count.
    void OnHeaderLine(std::string_view line);

    // The value of the final response's first Content-Type header, without surrounding blanks;
    // empty when it had none.
    const std::string& contentType() const { return m_contentType; }

    // The status code of the latest status line, or 0 before one arrived or when it is garbled.
    int status() const { return m_status; }
    bool succeeded() const { return m_status >= 200 && m_status <= 299; }

private:
    int m_status = 0;
    std::string m_contentType;
    bool m_haveContentType = false;
};
