/*
 * Builds Baidu-like results pages and reads their links the slow way: MakeBaiduResultsPage puts
 * numbered result blocks between a fixed head and tail, each linking to BaiduResultLink of its
 * number, and on such a page ParseBaiduLinksStraightforward with base 0 gives those links back in
 * order.
 */
#include "support/results_pages.h"

#include <algorithm>

#include "text/code_page.h"

int ParseBaiduLinksStraightforward(CString page, CStringArray& links, int base, int count) {
    links.RemoveAll();
    // Numbers base+1 to base+count are sought; for example, base 10 and count 10 seek id="11" to
    // id="20". A missing marker, href or closing quote skips that number, so the count returned
    // can be smaller.
    for (int n = base + 1; n <= base + count; ++n) {
        CString marker;
        // The closing quote in the marker keeps id="1" from matching id="10".
        marker.Format("id=\"%d\"", n);
        int at = page.Find(marker);
        if (at < 0) continue;
        int href = page.Find("href=\"", at);
        if (href < 0) continue;
        int end = page.Find('"', href + 6);
        if (end < 0) continue;
        // Six is the length of href=", so the link starts just after it; an empty href adds
        // nothing.
        if (end > href + 6) links.Add(page.Mid(href + 6, end - href - 6));
    }
    return links.GetSize();
}

std::string BaiduResultLink(int n) {
    // Each number gives a different link, so a test can tell which result a link came from.
    return "http://www.baidu.com/link?url=Vb3kQ9x_" + std::to_string(n * 7919) + "Tq2ZkP";
}

namespace {

// One result block as Baidu laid them out: the container carries the number, the title link
// comes first, then an abstract, the shown address, tools with ids of their own and a cache link.
std::string ResultBlock(int n, const std::string& title, const std::string& abstract) {
    const std::string num = std::to_string(n);
    return "<div class=\"result c-container \" id=\"" + num +
           "\" srcid=\"1599\" tpl=\"se_com_default\" data-click=\"{'rsv_bdr':'0','p5':" + num +
           "}\"><h3 class=\"t\"><a data-click=\"{'F':'778317EA','T':'" + num + "'}\" href=\"" +
           BaiduResultLink(n) + "\" target=\"_blank\">" + title +
           "</a></h3><div class=\"c-abstract\">" + abstract +
           "</div><div class=\"f13\"><a target=\"_blank\" href=\"" + BaiduResultLink(n) +
           "\" class=\"c-showurl\" style=\"text-decoration:none;\">www.example" + num +
           ".com/&nbsp;</a><div class=\"c-tools\" id=\"tools_" + num +
           "_1\" data-tools='{\"title\":\"t\",\"url\":\"" + BaiduResultLink(n) +
           "\"}'><a class=\"c-tip-icon\"><i "
           "class=\"c-icon c-icon-triangle-down-g\"></i></a></div><a data-click=\"{'rsv_snapshot':"
           "'1'}\" href=\"http://cache.baiducontent.com/c?m=9f65cb4a8c8507ed4fece763105392230e54"
           "&p=" +
           num + "\" target=\"_blank\" class=\"m\">" + Gbk("百度快照").str() + "</a></div></div>\n";
}

}  // namespace

std::string MakeBaiduResultsPage(int results, size_t bytes) {
    const std::string head =
        Gbk("<!DOCTYPE html><html><head><meta http-equiv=\"content-type\" content=\"text/html;"
            "charset=gbk\"><title>邮箱 联系我们_百度搜索</title></head><body><div id=\"wrapper\">"
            "<div id=\"head\"><form id=\"form\" name=\"f\" action=\"/s\"><input id=\"kw\" "
            "name=\"wd\" "
            "value=\"邮箱 联系我们\"></form></div><div id=\"container\"><div "
            "id=\"content_left\">\n")
            .str();
    const std::string tail =
        "</div></div><div id=\"page\"><a href=\"/s?wd=x&pn=100\">2</a>"
        "</div></body></html>\n";
    const std::string title = Gbk("联系我们 - 示例公司官方网站").str();
    const std::string sentence =
        Gbk("公司简介：我们专注于工业自动化设备的研发与销售，欢迎来电咨询。电话：0755-12345678，"
            "地址：深圳市南山区科技园。 ")
            .str();
    // The bytes left after head and tail are shared equally: 100000 bytes with 2000 of head and
    // tail and 10 results give 9800 each. When head and tail alone exceed bytes, each share is 0,
    // every abstract is empty and the page comes out longer than asked.
    const size_t perResult =
        results > 0 ? (bytes - std::min(bytes, head.size() + tail.size())) / results : 0;
    std::string page = head;
    for (int n = 1; n <= results; ++n) {
        std::string abstract;
        // The frame is measured for each result because longer numbers make longer blocks. Whole
        // sentences are added only while the block fits in perResult, so a block goes over only
        // when its frame alone does.
        const size_t frame = ResultBlock(n, title, "").size();
        while (frame + abstract.size() + sentence.size() <= perResult) abstract += sentence;
        page += ResultBlock(n, title, abstract);
    }
    return page + tail;
}
