/*
 * Builds the complete --help text as one string and leaves the printing to the caller. There are
 * two hand-written texts, English and Chinese; each is a pair of raw string literals joined around
 * the caller's description of --encoding, and the public function picks one by the program's
 * language. The rules, limits and exit statuses they state are carried out by other code and stand
 * here as plain words, so a change of behaviour there changes nothing here. Such a change needs an
 * edit in both texts, since neither is derived from the other and the compiler compares nothing
 * between them.
 */
#include "cli/HelpText.h"

#include "engine/text/ProgramLanguage.h"

namespace lumvex {

namespace {

// Joins literal, `encodingHelp` and literal from left to right; the std::string in the middle is
// what makes + work between them. The first literal ends just after "--encoding NAME" and two
// spaces: 2 + 10 + 1 + 4 + 2 = 19 columns, so the first line of `encodingHelp` starts in the
// description column without any indent, and its further lines must bring their own 19 spaces. The
// second literal opens with a line break, which ends the last line of `encodingHelp`; a line break
// at the end of `encodingHelp` would therefore leave a blank line before -e.
std::string EnglishHelp(const std::string& encodingHelp) {
  // In a raw literal the backslash in su*\*.txt and the quotes around "a,b" stand as typed, and
  // each line break is printed. The text must not hold a closing parenthesis directly followed by
  // a double quote, which would end the literal early. The wildcard rules told here are
  // NamePattern's: its constructor turns *.* into *, and Matches must use up the whole name. With
  // *.csv against a.csvx, the * takes "a", ".csv" fits, the "x" is left over, no later try of the
  // * finds another dot, and the answer is false.
  return R"(Usage: lumvex-search [OPTION...] KEYWORD [FILE...]
  or:  lumvex-search [OPTION...] -e KEYWORD | -f LIST ... [FILE...]
Search each FILE for the lines that contain KEYWORD and write those lines to standard output byte
for byte, each followed by CR LF, in the order of the files and of the lines in them: exactly the
bytes the Lumvex window writes into its result file. With no FILE, or where FILE is -, read
standard input. FIFOs, devices and files whose size their directory entry does not know (/proc,
/sys) are read to their end; a stream named twice (- -, one FIFO twice) is read once, the second
naming finds it used up. A FILE that is a folder stands for the .txt, .csv and .tsv files and the
Excel workbooks in it and in its subfolders, in the order the window takes a dropped folder's. On
Windows, whose console leaves them to the program, * and ? in a FILE are expanded by lumvex-search
(*.csv: every .csv file of the current folder, in name order), matched against the long names
(*.csv never takes a.csvx), in every part of the path (su*\*.txt), letter case ignored; *.* is
every name. A folder on the way that cannot be listed is reported (status 2).

Lines end at CR LF, at a lone LF or at a lone CR; empty lines are skipped, a NUL byte inside a line
becomes a space. A FILE is UTF-8 when it begins with the UTF-8 mark, or when its first 64 KiB are
valid UTF-8 holding at least 8 characters beyond ASCII: there a line that is valid UTF-8 is read as
UTF-8 only, any other line in the legacy code page. In any other FILE a line is read in the legacy
code page and, when it is valid UTF-8, also as UTF-8 (a short GBK line can be valid UTF-8 by
chance). A line matches when a reading of it contains KEYWORD (exact; case-sensitive unless -i).
Converted by --output-encoding, a matching line is taken in the reading that decodes all its
bytes; when both do, in the one that contains KEYWORD, and when both contain it, in the FILE's.
KEYWORD is UTF-8; spaces and control characters at its start and end are ignored.

A keyword list (names or phone numbers from a blacklist, order numbers from a complaint sheet)
comes with -e KEYWORD and -f LIST, each as often as needed: a line matches when it contains any of
its keywords, and is written once however many it holds. With -e or -f there is no KEYWORD
argument: every argument is a FILE. Each keyword is trimmed as KEYWORD is, blank ones are dropped
and a repeat counts once. LIST holds one keyword a line, and is read as UTF-16 when it begins with
a UTF-16 byte order mark, else as UTF-8 when it is valid UTF-8 and begins with the UTF-8 mark
(dropped), holds at least 8 characters beyond ASCII or does not decode in the legacy code page,
else in the legacy code page; a shorter LIST that is valid UTF-8 and decodes in the legacy code
page too is searched in both readings, each keyword counted and named once. -f - reads LIST from
standard input, which is then not searched. After a search that read every input, standard error
tells how many keywords of the list found nothing, naming the first twenty.

A FILE that begins with a UTF-16 byte order mark (FF FE little-endian, FE FF big-endian), as
spreadsheet programs save "Unicode text", is read as UTF-16 after the mark: the same line rules in
UTF-16 code units, an unpaired surrogate or an odd last byte read as U+FFFD, and its matching lines
are written as UTF-8 (each followed by CR LF like every other line).

An Excel workbook (.xlsx, .xlsm: a zip by its first bytes) is searched as records: every sheet in
the workbook's order (hidden ones too), every non-empty row a record, its cells from column A to
the last non-empty one joined by commas and quoted as a CSV cell is, each cell's text as Excel
shows it in the General format (dates as yyyy-mm-dd hh:mm:ss). A record matches, is counted and
is written as a line of a UTF-8 file is. A damaged or password-protected workbook is named on
standard error with the reason, as an .xls, a PDF or any other FILE that is no text is, and not
searched (status 2). For -f, a .csv or .tsv LIST gives its first column, a workbook LIST the first
column of its first sheet; their first row is the column's title and is skipped unless
--list-header=keep.

Options:
  --encoding NAME  )" +
         encodingHelp + R"(
  -e KEYWORD       a keyword of the list; a line break in it separates two.
  -f LIST          the keywords in the file LIST, one a line; - is standard input. A LIST
                   over 32 MiB is no list and is refused.
  --list-header=skip|keep
                   skip (the default): the first row of a .csv, .tsv or workbook LIST is its
                   column's title, no keyword; keep: it is a keyword too.
  -i               match the ASCII letters A-Z and a-z in either case (dd2024 finds DD2024);
                   no other character is folded.
  -o FILE          write the results to FILE (emptied first) instead of standard output: the
                   same bytes, or, when FILE ends in .xlsx, an Excel workbook with one row per
                   line, a .csv record cut into cells at its commas and a .tsv one at its tabs
                   (quotes as Excel writes them: "a,b" is one cell, "" in it a quote), a line of
                   any other file in one cell; every cell text (an 18-digit ID keeps its digits,
                   0571 its zero), in UTF-8 whatever --output-encoding says, at most 32767
                   characters (a longer one is cut, and said); the first row frozen, a new sheet
                   every 1048576 rows. A workbook that found nothing is no file; after a failed
                   write (a full disk) it still opens, holding the rows that reached the disk.
                   FILE may not be an input nor the --unmatched FILE.
  -x, --whole-cell a keyword matches only a whole cell, as Excel's "match entire cell
                   contents" does: 王伟 finds the cell 王伟 and not 王伟东, nor a keyword two
                   cells hold between them. A .csv or .tsv FILE's cells are cut by its commas
                   or tabs, a quoted cell read without its quotes ("" as "); in any other FILE
                   the whole line is the cell. Spaces and tabs around a cell are ignored. With a
                   list, a line matches when any of its cells is any keyword, and --unmatched
                   counts only the keywords found as whole cells.
  --with-source    precede each line by three fields, quoted as CSV when they need it: the
                   file's name (for a file of a FILE folder, its path below the folder), the
                   line the record begins on (1-based, every line counted) and the keywords it
                   holds, joined by 、 in the list's order;
                   then a comma (after a .tsv record too, so that the fields are cells of their
                   own in a .csv result; in a workbook a cell each before a record).
  --header         write the first record of each .csv or .tsv file (its header) before the
                   file's first matching record, unless it is the header written last; never
                   matched nor counted. With --with-source it begins 来源文件,位置,命中关键字.
  --unmatched FILE write the keywords that no line written holds to FILE, one a line, in the
                   list's order, as UTF-8 with CR LF: an empty FILE when every keyword was
                   found. FILE is made empty before the search, and removed when an input could
                   not be read or the output failed, since a keyword may be in what was not read.
                   FILE may not be an input nor the file standard output goes to.
  --output-encoding MODE
                   the encoding the lines are written in. original (the default): each line's
                   own bytes, so lines of files in different encodings come out mixed. legacy:
                   every line in the legacy code page, a character it cannot hold written as ?.
                   utf-8: every line in UTF-8, a byte the legacy code page cannot decode written
                   as U+FFFD. utf-8-bom: the same, the output starting with the UTF-8 mark
                   (EF BB BF) that Excel needs to read a .csv as UTF-8, unless it is added to a
                   file that holds something already. auto: as original when every file is read
                   in the legacy code page, else as utf-8-bom (a UTF-8 or UTF-16 file, told by
                   its first bytes, or a workbook), said on standard error; decided before the
                   first line, files that cannot be read not counted. Converted, a line drops
                   the UTF-8 mark its file began with. Notes on standard error tell how many lines
                   lost characters in the legacy code page, that original output mixes encodings
                   when it does, and that Excel shows only 1048576 rows of a longer output.
  -j N             search with at most N workers at once (1 to 256); without it, at most one per
                   processor core. Several files are shared out among them and a big file is cut
                   into pieces; fewer are started where the files cannot keep them busy (less
                   than 8 MiB in all, many small files). The output is the same as with -j 1,
                   which searches on one thread alone.
  --help           show this help and exit.
  --version        show the version and exit.
  --               end of options, before KEYWORD (for one that begins with '-') or after it
                   (for a FILE that does).

Exit status: 0 when a line matched, 1 when none did, 2 when an error occurred. A file or folder
that cannot be read is reported on standard error, after the lines written before it, and the
other files are still searched (status 2). So is a file that is no text, told by its first bytes
whatever its name (an Excel 97-2003 workbook, a Word document, a PDF, a zip or other archive, a
picture, a program), with the reason, and the file standard output goes to when it is among the
inputs (> out.txt inside a folder searched): neither is searched. A matching line cut short while
it is written (the file shrank, a read failed) is ended with CR LF where it was cut, and its file
is reported (status 2); a file that shrinks while it is searched keeps every whole line before its
new end. An unknown option or code page, a blank keyword or a list without one, a missing file
name, a LIST that cannot be read or is over 32 MiB, a FILE of --unmatched that cannot be made, is
an input or is standard output's file, or a FILE of -o that is an input or the --unmatched FILE
is status 2 with nothing searched or written. A closed output pipe ends the search quietly with
status 2. Messages are in Chinese when the user's language is (LANG, LC_MESSAGES or LC_ALL
zh_...; on Windows the user's display language).
)";
}

// Has the same joints around `encodingHelp` as EnglishHelp, but the padding counts a Chinese
// character as two columns, as terminals usually show it. "--encoding 名称" thus comes to 2 + 10 + 1
// + 4 + 2 = 19 columns though it has only 17 characters, and "-e 关键字" takes 8 spaces (2 + 2 + 1 +
// 6 + 8 = 19) where "-e KEYWORD" takes 7. Padding counted in characters or in UTF-8 bytes would
// shift the descriptions out of line with those of `encodingHelp`, whose further lines are
// indented by 19 plain spaces.
std::string ChineseHelp(const std::string& encodingHelp) {
  // The bytes of this literal are right only when the compiler reads the source as UTF-8 and keeps
  // narrow strings in UTF-8. The English text depends on that too: it holds 王伟, the separator 、
  // and the three column titles of --with-source. What is said of -f matches KeywordList::Gather:
  // a size equal to the limit is still taken and only a greater one refused, and a stream named a
  // second time gives no bytes, so "-f - -f -" yields the keywords of standard input once. A list
  // that leaves no keyword at all ends in a UsageError.
  return R"(用法：lumvex-search [选项...] 关键字 [文件...]
  或：lumvex-search [选项...] -e 关键字 | -f 列表 ... [文件...]
在每个文件中搜索含有关键字的行，把这些行原样逐字节写到标准输出，每行后加 CR LF，
按文件的顺序和行在文件中的顺序：与 Lumvex 窗口写入结果文件的字节完全相同。没有给出
文件，或文件为 - 时，读标准输入。FIFO、设备和目录项不知道其大小的文件（/proc、/sys）
读到结尾；同一个流给出两次（- -、同一个 FIFO 两次）只读一次，第二次时它已读完。文件
是文件夹时，代表其中及其各级子文件夹中的 .txt、.csv、.tsv 文件和 Excel 工作簿，顺序
与窗口接受拖入的文件夹时相同。在 Windows 上，控制台不展开文件名中的 * 和 ?，由
lumvex-search 自己展开（*.csv：当前文件夹中所有的 .csv 文件，按名称排序）：只和长文件名
比较（*.csv 不选中 a.csvx），路径的每一段都可以用（su*\*.txt），不分大小写；*.* 代表所有
文件名。路径上无法列出内容的文件夹会报告（状态 2）。

行以 CR LF、单独的 LF 或单独的 CR 结束；空行跳过，行内的 NUL 字节变为空格。文件以
UTF-8 标记开头，或其前 64 KiB 是有效的 UTF-8 且含有至少 8 个非 ASCII 字符时，是 UTF-8
文件：其中是有效 UTF-8 的行只按 UTF-8 读，其他行按旧代码页读。其他文件的每一行都按旧
代码页读，是有效 UTF-8 的行也按 UTF-8 读（较短的 GBK 行可能碰巧是有效的 UTF-8）。行的
任一种读法含有关键字即为匹配（精确匹配；除非给出 -i，区分大小写）。按 --output-encoding
转换时，匹配的行按能解码其全部字节的读法转换；两种都能时按含有关键字的那种，两种都含有
时按文件的读法。关键字为 UTF-8；首尾的空格和控制字符忽略。

关键字列表（黑名单中的姓名或电话号码、投诉单上的订单号）用 -e 关键字 和 -f 列表 给出，
各可给出多次：行含有其中任何一个关键字即为匹配，不论含有几个都只写出一次。给出 -e 或
-f 时没有“关键字”参数：所有参数都是文件。每个关键字像“关键字”参数一样去掉首尾的空白，
空白的关键字丢弃，重复的只算一次。列表文件每行一个关键字：以 UTF-16 字节顺序标记开头时
按 UTF-16 读；否则是有效的 UTF-8，并且以 UTF-8 标记开头（去掉标记）、含有至少 8 个非 ASCII
字符或不能按旧代码页解码时，按 UTF-8 读；否则按旧代码页读。较短的列表是有效的 UTF-8、
又能按旧代码页解码时，两种读法都搜索，每个关键字只算一次、只列出一次。-f - 从标准输入读
列表，此时标准输入不再被搜索。搜索读完所有输入后，在标准错误上说明列表中有几个关键字
没有搜索到结果，并列出前二十个。

以 UTF-16 字节顺序标记开头的文件（FF FE 为小端，FE FF 为大端，即电子表格程序保存的
“Unicode 文本”）在标记之后按 UTF-16 读：行规则相同，按 UTF-16 码元计，不成对的代理
项或末尾多出的一个字节读作 U+FFFD；其匹配的行以 UTF-8 写出（与其他行一样每行后加
CR LF）。

Excel 工作簿（.xlsx、.xlsm，按其开头字节是 zip）按记录搜索：按工作簿中的顺序搜索每个工作表
（包括隐藏的），每个非空行是一条记录，从 A 列到最后一个非空单元格用逗号连接，单元格像 CSV
那样加引号；单元格的文字与 Excel 以“常规”格式显示的相同（日期为 yyyy-mm-dd hh:mm:ss）。
记录像 UTF-8 文件的行一样匹配、计数和写出。损坏或受密码保护的工作簿与 .xls、PDF 等不是文本
的文件一样，在标准错误上说明原因，不予搜索（状态 2）。-f 的列表是 .csv 或 .tsv 时取其第一列，
是工作簿时取第一个工作表的第一列；其第一行是列的标题，跳过不用，除非给出 --list-header=keep。

选项：
  --encoding 名称  )" +
         encodingHelp + R"(
  -e 关键字        列表中的一个关键字；其中的换行把它分为两个。
  -f 列表          文件“列表”中的关键字，每行一个；- 为标准输入。超过 32 MiB 的
                   列表文件不像是列表，不予使用。
  --list-header=skip|keep
                   skip（默认）：.csv、.tsv 或工作簿列表的第一行是列的标题，不作关键字；
                   keep：第一行也作关键字。
  -i               ASCII 字母 A-Z 和 a-z 不区分大小写（dd2024 也找到 DD2024）；
                   其他字符不受影响。
  -o 文件          把结果写入“文件”（先清空）而不是标准输出：字节相同；“文件”以 .xlsx
                   结尾时写成 Excel 工作簿，每行结果一行，.csv 的记录按逗号、.tsv 的按制表符
                   分成单元格（引号的规则与 Excel 相同："a,b" 是一个单元格，其中的 "" 是一个
                   引号），其他文件的行放在一个单元格中；单元格都是文本（18 位身份证号保留
                   全部数字，0571 保留开头的 0），不论 --output-encoding 如何都用 UTF-8，最多
                   32767 个字符（更长的截去，并加以说明）；冻结首行，每 1048576 行一个新工作表。
                   没有搜索到结果时不留下工作簿；写入失败（磁盘已满）时工作簿仍能打开，保留
                   已写到磁盘上的行。“文件”不能是输入文件，也不能是 --unmatched 的文件。
  -x, --whole-cell 关键字只匹配整个单元格，如同 Excel 查找中的“单元格匹配”：王伟
                   找到单元格“王伟”，而不找到“王伟东”，也不找到跨两个单元格的关键字。
                   .csv 或 .tsv 文件按逗号或制表符分成单元格，带引号的单元格去掉引号
                   再比较（"" 读作 "）；其他文件以整行为一个单元格。单元格首尾的空格和
                   制表符忽略。使用列表时，行中任何一个单元格是任何一个关键字即为匹配，
                   --unmatched 只把整个单元格匹配的关键字算作搜索到。
  --with-source    每行结果前加三个字段（需要时按 CSV 加引号）：文件名（文件夹中的文件为其在
                   文件夹下的路径）、记录开始的行号（从 1 起，每行都算）和记录含有的
                   关键字（按列表顺序，以 、 连接）；
                   其后是逗号（.tsv 的记录也是，使三个字段在 .csv 结果中各占一个单元格；
                   工作簿中记录前的每个字段一个单元格）。
  --header         每个 .csv 或 .tsv 文件的第一条记录（表头）写在该文件第一条匹配的记录
                   之前，与上一次写出的表头相同时不再写；表头不参与匹配，也不计数。与
                   --with-source 同用时表头以 来源文件,位置,命中关键字 开头。
  --unmatched 文件 把写出的行中都没有的关键字按列表的顺序写入“文件”，每行一个，UTF-8
                   编码，每行后加 CR LF；每个关键字都搜索到时“文件”为空。搜索前先清空
                   “文件”；有输入不能读或输出出错时删除它，因为没读到的部分里可能有
                   这些关键字。“文件”不能是输入文件，也不能是标准输出所写的文件。
  --output-encoding 方式
                   写出的行所用的编码。original（默认）：每行原样的字节，不同编码的文件
                   的行混在一起。legacy：每行都用旧代码页，旧代码页无法表示的字符写成 ?。
                   utf-8：每行都用 UTF-8，旧代码页无法解码的字节写成 U+FFFD。utf-8-bom：
                   同 utf-8，并在输出开头写 UTF-8 标记（EF BB BF），Excel 凭它把 .csv 按
                   UTF-8 读；追加到已有内容的文件时不写。auto：所有文件都按旧代码页读取时
                   同 original，否则同 utf-8-bom（有按开头字节判断为 UTF-8 或 UTF-16 的文件，
                   或有工作簿），并在标准错误上说明；在写出第一行之前决定，不能读的文件不算。
                   转换编码时，文件开头的 UTF-8 标记不写入输出。标准错误上的注意事项会说明
                   有多少行在旧代码页中丢失了字符、original 的输出是否混有多种编码，以及
                   输出超过 1048576 行时 Excel 只显示这么多行。
  -j N             最多同时用 N 个工作线程搜索（1 到 256）；不给时每个处理器核心最多一个。
                   多个文件分给它们，大文件切成若干片；文件不足以让它们都忙时（合计不到
                   8 MiB，或许多小文件）少用几个。输出与 -j 1 相同，-j 1 只用一个线程搜索。
  --help           显示本说明后退出。
  --version        显示版本后退出。
  --               选项到此结束，放在关键字之前（关键字以“-”开头时）或之后（文件
                   以“-”开头时）。

退出状态：有行匹配时为 0，没有时为 1，出错时为 2。不能读的文件或文件夹在标准错误上
报告（在它之前写出的行之后），其他文件照常搜索（状态 2）。不是文本的文件（按开头的字节
判断，与文件名无关：Excel 97-2003 工作簿、Word 文档、PDF、zip 等压缩文件、图片、程序）同样报告
并说明原因，标准输出所写的文件本身也在输入中时（在搜索的文件夹中 > out.txt）也同样报告，
两者都不搜索。匹配的行在写出途中被截断（文件变短、读取失败）时，在截断处以 CR LF 结束该行
并报告该文件（状态 2）；搜索途中变短的文件，新末尾之前的完整行都保留。未知的选项或
代码页、空白的关键字或没有关键字的列表、缺少文件名、不能读或超过 32 MiB 的列表文件，
不能建立、是输入文件或是标准输出的文件的 --unmatched 文件，或者是输入文件或 --unmatched
的文件的 -o 文件为状态 2，不搜索也不写入。输出管道关闭时搜索安静地结束，状态 2。用户的
语言是中文时（LANG、LC_MESSAGES 或 LC_ALL 为 zh_…；在 Windows 上为用户的显示语言）信息
用中文。
)";
}

}  // namespace

// `encodingHelp` goes into the chosen text unchanged; it is neither translated, wrapped nor
// indented here. The caller must therefore word it in the language ProgramLanguage() gives, or one
// description in the other language stands in the middle of the help. The result ends with a line
// break, because the closing mark of the last literal stands on a line of its own, so a caller
// that adds another prints an empty line at the end.
std::string HelpText(const std::string& encodingHelp) {
  // Chinese is the one language tested for; every other value gets the English text, and so would
  // a language added to the enumeration until it has a branch here. The conditional evaluates just
  // the chosen side, so only one of the two long texts is put together in a call.
  return ProgramLanguage() == Language::kChinese ? ChineseHelp(encodingHelp)
                                                 : EnglishHelp(encodingHelp);
}

}  // namespace lumvex
