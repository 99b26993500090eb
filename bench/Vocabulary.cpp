/*
 * Fills the word lists and both keywords from UTF-8 literals, converting each to GBK through one
 * encoder. It then splits the keywords into characters and looks for these in every list, so a
 * word that could blur the expected match counts stops construction with an exception.
 */
#include "bench/Vocabulary.h"

#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include "bench/GbkEncoder.h"

namespace lumvex {

namespace {

std::vector<Word> Encode(GbkEncoder& encoder, std::initializer_list<std::string_view> words) {
  std::vector<Word> out;
  for (std::string_view w : words) out.push_back(Word{std::string(w), encoder.Encode(w)});
  return out;
}

Word EncodeOne(GbkEncoder& encoder, std::string_view word) {
  return Word{std::string(word), encoder.Encode(word)};
}

// The characters of a UTF-8 text, each as its own byte string.
std::vector<std::string> Characters(const std::string& utf8) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < utf8.size();) {
    // Counts the lead byte, then the continuation bytes (10xxxxxx) after it: "号" is E5 8F B7, so n
    // ends at 3. Starting at 1 keeps the outer loop moving on any input.
    std::size_t n = 1;
    while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
    out.push_back(utf8.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

Vocabulary::Vocabulary() {
  GbkEncoder enc;
  rareKeyword_ = EncodeOne(enc, "龚翊骞");
  commonKeyword_ = EncodeOne(enc, "已冻结");
  header = EncodeOne(enc, "编号,下单时间,姓名,手机号,收货地址,金额,状态,备注");
  houseNumber = EncodeOne(enc, "号");
  remarkSeparator = EncodeOne(enc, "；");
  // RecordMaker picks words by index modulo the list size, so adding, removing or reordering
  // entries changes the generated data even with the same seed, and a list it draws from must not
  // be empty.
  surnames = Encode(enc, {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐",  "孙",
                          "马", "朱", "胡", "郭", "何", "高", "林", "罗", "郑", "梁", "谢",  "宋",
                          "唐", "许", "韩", "冯", "邓", "曹", "彭", "曾", "肖", "田", "董",  "袁",
                          "潘", "蒋", "蔡", "余", "杜", "叶", "程", "苏", "魏", "吕", "丁",  "任",
                          "沈", "姚", "卢", "姜", "崔", "钟", "谭", "陆", "汪", "范", "欧阳"});
  givenNames =
      Encode(enc, {"伟",   "芳", "娜", "敏", "静", "丽", "强",   "磊",   "军", "洋", "勇",
                   "艳",   "杰", "娟", "涛", "明", "超", "秀兰", "霞",   "平", "刚", "桂英",
                   "华",   "玉", "萍", "红", "鹏", "飞", "建国", "文",   "辉", "宇", "浩然",
                   "欣怡", "婷", "雪", "琳", "晨", "博", "子轩", "梓涵", "佳", "俊", "凯"});
  cities = Encode(enc, {"北京市", "上海市", "广东省广州市", "广东省深圳市", "浙江省杭州市",
                        "江苏省南京市", "江苏省苏州市", "四川省成都市", "湖北省武汉市",
                        "陕西省西安市", "山东省济南市", "河南省郑州市", "湖南省长沙市",
                        "福建省厦门市", "重庆市", "天津市", "辽宁省沈阳市", "安徽省合肥市"});
  districts = Encode(enc, {"朝阳区", "海淀区", "浦东新区", "天河区", "南山区", "西湖区", "鼓楼区",
                           "武侯区", "江汉区", "雁塔区", "历下区", "金水区", "岳麓区", "思明区",
                           "渝中区", "和平区", "高新区", "经开区"});
  roads = Encode(enc, {"人民路", "解放路", "中山路", "建设路", "和平路", "新华路", "胜利路",
                       "文化路", "光明路", "长江路", "黄河路", "科技路", "工业大道", "世纪大道"});
  statuses = Encode(enc, {"已完成", "已发货", "待付款", "待发货", "已取消", "已退款", "处理中",
                          "已签收", "退货中"});
  remarks = Encode(enc, {"客户要求尽快发货", "周末不送货", "请电话联系", "发票抬头为公司",
                         "已开具发票", "包装破损需更换", "地址变更", "无", "优先处理", "老客户",
                         "大额订单需复核", "货到付款", "分期付款", "会员折扣", "节假日配送",
                         "请勿放门口", "联系人不在时放快递柜", "签收后回访"});
  // Has to come after all the assignments above: lists that are still empty would pass unchecked.
  CheckNoKeywordCharacters();
}

// Tests single characters, not whole keywords, because records join words without a gap: a surname
// "龚" before a given name "翊骞" would spell the rare keyword although neither word contains it.
void Vocabulary::CheckNoKeywordCharacters() const {
  // Gathers six characters from the two keywords; the erase below leaves 龚, 翊, 骞 and 冻, which is
  // why a status such as "已完成" is accepted.
  std::vector<std::string> forbidden = Characters(rareKeyword_.utf8);
  for (const std::string& c : Characters(commonKeyword_.utf8)) forbidden.push_back(c);
  // "已" and "结" are everyday characters; the common keyword stays unique through "冻".
  std::erase_if(forbidden, [](const std::string& c) { return c == "已" || c == "结"; });
  for (const auto* list :
       {&surnames, &givenNames, &cities, &districts, &roads, &statuses, &remarks}) {
    for (const Word& w : *list) {
      for (const std::string& c : forbidden) {
        // A byte search is enough here, since in valid UTF-8 the bytes of one character cannot
        // match across the boundary of two others.
        if (w.utf8.find(c) != std::string::npos) {
          throw std::logic_error("word \"" + w.utf8 + "\" contains keyword character " + c);
        }
      }
    }
  }
}

}  // namespace lumvex
