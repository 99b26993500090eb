#pragma once
// WindowTexts: the texts the main window shows, written once for both windows (Qt and Win32) and
// for the logic that changes them: the captions of its controls, its tooltips, the entries of the
// log pane's menu and the title of its message boxes. UTF-8.

namespace lumvex {

struct WindowTexts {
  // The title of every message box, as the application's title.
  static constexpr const char* kBoxTitle = "Lumvex";
  // The banner's tooltip, followed by the program's version: where a user looks for the version
  // on a window without an about box.
  static constexpr const char* kVersionTooltip = "Lumvex 版本 ";

  static constexpr const char* kKeywordLabel = "关键字";
  static constexpr const char* kSelectCaption = "选择要搜索的文件..";
  static constexpr const char* kSearchCaption = "搜索";
  static constexpr const char* kStopCaption = "停止";
  // The button beside the keyword field that opens the keyword list editor; with a list given,
  // its caption counts the keywords searched, the field's included ("列表(500)").
  static constexpr const char* kListCaption = "列表…";
  static constexpr const char* kListTooltip = "关键字列表：每行一个关键字，与关键字框中的一起搜索";
  // With a list given, the tooltip's first line names the keywords searched, the first few of
  // them and then how many there are: "搜索的关键字：王伟、李娜 … 等 296 个".
  static constexpr const char* kListKeywordsTooltip = "搜索的关键字：";
  // The check box beside it: off, the search is exact and case-sensitive.
  static constexpr const char* kIgnoreCaseText = "忽略大小写";
  // The label of the result encoding choice.
  static constexpr const char* kEncodingLabel = "结果编码";
  // The check box below the keyword: on, a keyword matches only a cell (a line) that is the
  // keyword itself, so 王伟 no longer hits 王伟东.
  static constexpr const char* kWholeCellText = "整个单元格匹配";
  // The check boxes of the result's layout: each record preceded by its file, its position and
  // the keywords it holds; a record file's header row written before its records.
  static constexpr const char* kWithSourceText = "标注来源";
  static constexpr const char* kHeaderText = "保留表头";
  // The choice of the result's kind of file, and its entries: text lines, or a workbook.
  static constexpr const char* kFormatLabel = "结果格式";
  static constexpr const char* kFormatCsv = "CSV";
  static constexpr const char* kFormatWorkbook = "Excel 工作簿";

  // The log pane's context menu: the edit's own entries (where the toolkit does not bring its
  // own), then those for the last result file, then the one that copies every keyword of the last
  // list search that found nothing (the log names the first twenty).
  static constexpr const char* kCopyText = "复制(&C)";
  static constexpr const char* kSelectAllText = "全选(&A)";
  // With a result, the entry names the file it opens: "打开结果文件（2027-01-04 10-00-00.csv）".
  static constexpr const char* kOpenResultText = "打开结果文件";
  static constexpr const char* kShowFolderText = "打开所在文件夹";
  static constexpr const char* kCopyUnmatchedText = "复制未找到的关键字";
};

}  // namespace lumvex
