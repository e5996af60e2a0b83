/*
 * Builds a review page by setting one JSON object between two fixed pieces of HTML and handing the
 * joined text to WriteFileWhole. The C++ side only gathers the data; the script in the second
 * piece parses it and draws everything in the browser. Field names are therefore a contract
 * between the two: whatever ReviewLine and SummaryLine produce must carry the names the script
 * reads, such as loss, options and largest_step.
 */
#include "tools/cli/ReviewHtml.h"

#include <string>

#include "Classes/Logic/TileNotation.h"

namespace {

using Json = nlohmann::ordered_json;

// The page's script and style. The data is one JSON object placed before it
// (as text that cannot close the script element: '<' is written as \u003c).
constexpr const char* kHead = R"(<!DOCTYPE html>
<html lang="zh"><head><meta charset="utf-8"><title>复盘</title>
<style>
body{font-family:sans-serif;background:#0d3b2e;color:#f4f1e8;margin:16px}
h1{font-size:20px;margin:0 0 8px}
.tiles{display:flex;gap:3px;margin:8px 0;flex-wrap:wrap}
.tile{width:34px;height:46px}
.played rect{stroke:#e0463c;stroke-width:4}
.coach rect{fill:#fff6c2}
table{border-collapse:collapse;margin:8px 0}
td,th{border:1px solid #5c8a77;padding:3px 8px;text-align:left}
tr.coach td{background:#2f6b4f}
tr.played td:first-child{color:#ffb3ad}
.mistake{color:#ffb3ad;font-weight:bold}
button{font-size:16px;margin-right:8px}
#steps a{color:#cfe8dc;margin-right:6px}
#steps a.mistake{color:#ffb3ad}
#steps a.here{font-weight:bold;text-decoration:none;color:#fff}
</style></head><body>
<h1 id="title">复盘</h1>
<div id="summary"></div>
<div id="steps"></div>
<div><button id="prev">上一个</button><button id="next">下一个</button><span id="where"></span></div>
<div id="decision"></div>
<script id="review-data" type="application/json">)";

// The position lives in the address: the buttons and arrow keys change only the hash, and the
// hashchange event then calls render. current() clamps the number, so #d=99 with 12 decisions
// shows the twelfth, and an empty list gives 1, where render stops after its "none" message.
// tilesOf expands grouped text, so 123m45p becomes 1m 2m 3m 4p 5p. Only the first matching tile is
// marked as played or coach, so a pair shows one marked copy. Choices other than a discard or kong
// of a tile mark nothing.
constexpr const char* kTail = R"(</script>
<script>
const data = JSON.parse(document.getElementById('review-data').textContent);
const suits = {m: '万', s: '条', p: '筒'};
const colors = {m: '#b3261e', s: '#1f7a3a', p: '#1f4f9a'};
function tileSvg(code, cls) {
  const rank = code[0], suit = code[1];
  return '<svg class="tile ' + (cls || '') + '" viewBox="0 0 34 46" data-tile="' + code + '">' +
    '<rect x="2" y="2" width="30" height="42" rx="4" fill="#fbf8ee" stroke="#888" stroke-width="1.5"/>' +
    '<text x="17" y="22" font-size="17" text-anchor="middle" fill="' + colors[suit] + '">' + rank + '</text>' +
    '<text x="17" y="39" font-size="13" text-anchor="middle" fill="' + colors[suit] + '">' + suits[suit] + '</text></svg>';
}
function tilesOf(text) {
  const out = []; let digits = [];
  for (const ch of text) {
    if (ch >= '1' && ch <= '9') digits.push(ch); else { for (const d of digits) out.push(d + ch); digits = []; }
  }
  return out;
}
function tileOf(choice) { const m = /^(discard|kong) (\d[msp])$/.exec(choice); return m ? m[2] : null; }
function fmt(x) { return (Math.round(x * 100) / 100).toFixed(2); }
function current() {
  const m = /d=(\d+)/.exec(location.hash || location.search);
  const k = m ? parseInt(m[1], 10) : 1;
  return Math.min(Math.max(k, 1), Math.max(1, data.decisions.length));
}
function render() {
  const s = data.summary;
  document.getElementById('summary').innerHTML =
    '<span id="summary-line">决策 <b id="s-decisions">' + s.decisions + '</b> · 一致 <b id="s-agreement">' +
    Math.round(s.agreement * 100) + '%</b> · 平均损失 <b id="s-mean">' + fmt(s.mean_loss) + '</b> · 最大损失 <b id="s-largest">' +
    fmt(s.largest_loss) + '</b>' + (s.largest_step >= 0 ? ' (第 ' + s.largest_step + ' 步)' : '') + '</span>';
  const n = data.decisions.length, k = current();
  document.getElementById('steps').innerHTML = data.decisions.map((d, i) =>
    '<a href="#d=' + (i + 1) + '" class="' + (d.loss >= 0.5 ? 'mistake ' : '') + (i + 1 === k ? 'here' : '') + '">' +
    d.step + '</a>').join('');
  if (!n) { document.getElementById('decision').innerHTML = '<p id="none">没有可复盘的决策</p>'; return; }
  const d = data.decisions[k - 1];
  document.getElementById('where').textContent = k + ' / ' + n;
  const played = tileOf(d.played), best = tileOf(d.coach);
  let marked = {played: false, coach: false};
  const tiles = tilesOf(d.hand).map(t => {
    let cls = '';
    if (t === played && !marked.played) { cls += ' played'; marked.played = true; }
    if (t === best && !marked.coach) { cls += ' coach'; marked.coach = true; }
    return tileSvg(t, cls);
  }).join('');
  const rows = d.options.map(o =>
    '<tr class="' + (o.choice === d.coach ? 'coach ' : '') + (o.choice === d.played ? 'played' : '') + '"><td>' + o.choice +
    '</td><td>' + fmt(o.mean) + ' ± ' + fmt(o.error) + '</td><td>' +
    (o.shanten < 0 ? '和' : o.shanten === 0 ? '听 ' + (o.waits || []).map(w => w[0] + '×' + w[1]).join(' ') : '向听 ' + o.shanten) +
    '</td><td>进张 ' + o.improving + '</td></tr>').join('');
  document.getElementById('decision').innerHTML =
    '<p>第 <b id="d-step">' + d.step + '</b> 步 · 座位 ' + d.seat + ' · ' + d.question + '</p>' +
    '<div class="tiles" id="hand">' + tiles + '</div>' +
    '<p>你的选择 <b id="d-played">' + d.played + '</b> · 教练 <b id="d-coach">' + d.coach + '</b> · 损失 <b id="d-loss" class="' +
    (d.loss >= 0.5 ? 'mistake' : '') + '">' + fmt(d.loss) + '</b> ± <span id="d-loss-error">' + fmt(d.loss_error) + '</span></p>' +
    '<table id="options"><tr><th>选项</th><th>期望得分</th><th>牌型</th><th>进张</th></tr>' + rows + '</table>';
}
function go(delta) { location.hash = 'd=' + Math.min(Math.max(current() + delta, 1), Math.max(1, data.decisions.length)); }
document.getElementById('prev').onclick = () => go(-1);
document.getElementById('next').onclick = () => go(1);
document.addEventListener('keydown', e => { if (e.key === 'ArrowLeft') go(-1); if (e.key === 'ArrowRight') go(1); });
window.addEventListener('hashchange', render);
render();
</script></body></html>
)";

}  // namespace

// Collects the level, hand, decisions and summary into one object, escapes its text and writes the
// page in a single call. An empty decision list still makes a page.
bool WriteReviewPage(const std::string& path, const HandRecord& record, const std::vector<ReviewedDecision>& decisions,
                     const ReviewSummary& summary, std::string* why) {
    Json data;
    data["level"] = record.level;
    data["hand"] = record.hand;
    // Set before the loop so that a hand without decisions gives [] and not null; the script reads
    // data.decisions.length straight away.
    data["decisions"] = Json::array();
    unsigned seats = 0;
    for (const ReviewedDecision& d : decisions) {
        data["decisions"].push_back(ReviewLine(d));
        // One bit for each seat that has a decision: seats 0 and 2 give binary 101, which is 5.
        // SummaryLine takes this mask.
        seats |= 1u << d.seat;
    }
    // Only the object under "summary" is kept, because the script reads its figures directly from
    // data.summary.
    data["summary"] = SummaryLine(summary, seats, 0)["summary"];
    // The strings must be valid UTF-8, since dump with its default settings throws on others.
    std::string json = data.dump();
    std::string safe;
    safe.reserve(json.size());
    for (char c : json) {
        if (c == '<') safe += "\\u003c";
        else safe += c;
    }
    // The result and the text in *why are those of WriteFileWhole.
    return WriteFileWhole(path, std::string(kHead) + safe + kTail, why);
}
