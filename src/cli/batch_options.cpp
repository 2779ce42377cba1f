/*
 * Turns zamo-batch's arguments into BatchOptions in one left-to-right pass, then checks the
 * options that only make sense together. Each option that takes a value reads the next argument
 * through a shared helper. Numbers and structured values are parsed and range-checked on the spot,
 * so the first bad argument ends parsing with a message that names it. An argument not starting
 * with a dash, a lone dash, and every argument after -- are paths. kBatchUsage is the help text
 * for users.
 */
#include "cli/batch_options.h"

#include <charconv>

#include "batch/marketplace_profile.h"

namespace zamo {
namespace {
// The upper bound for --memory, 2^24 megabytes.
constexpr std::uint64_t kMaxMemoryMegabytes = 1u << 24;  // 16 TB
}  // namespace

const char* const kBatchUsage =
    "用法: zamo-batch [--job 任务文件] [--out 输出文件夹] [--jobs 线程数] [--memory MB] [--upload] [--quiet]\n"
    "                 [--files-from 列表文件] [--shard I/N] [--skip-existing] [--check 商城规则,...] [--json]\n"
    "                 [--catalog 商品表 [--catalog-format 格式] [--catalog-out 文件]] 图片或文件夹...\n"
    "      zamo-batch --watch 文件夹 --done 文件夹 --failed 文件夹 [--settle 秒] [--poll 秒] [--job 任务文件] [--out 输出文件夹] ...\n"
    "  --job FILE   任务文件(INI格式,[Job]节);缺少的键取默认值\n"
    "  --out DIR    输出文件夹,不存在时自动创建;默认为任务的outputFolder,否则为当前文件夹下的zp\n"
    "  --jobs N     同时处理的图片数,默认每个处理器核心一个\n"
    "  --memory MB  同时处理的图片共用的内存上限(MB),默认为本机可用内存的一半;\n"
    "               需要更多内存的图片等待其他图片完成,超过上限的图片记为错误;\n"
    "               边框和水印图片在整个处理过程中占用内存,超过上限时不处理任何图片\n"
    "  --upload     保存后上传每张图片:任务文件有[Upload]节(FtpName、FtpUser、FtpPSW、FtpDir)时传到该FTP空间,\n"
    "               否则传到网络空间;上传后在输出文件夹写入PicURL.htm,[Notes]节的0=、1=...为各图片的说明\n"
    "  --quiet      不显示进度\n"
    "  --files-from FILE  从文件读取图片列表,每行一个,排在命令行的图片之后;FILE为-时读取标准输入\n"
    "  --shard I/N  只处理列表中序号除以N余I的图片(0 <= I < N);输出文件名和重命名序号按整个列表计算,\n"
    "               N个分片的输出合起来与不分片运行相同\n"
    "  --skip-existing  输出文件已存在且比图片和任务文件都新时跳过该图片\n"
    "  --json       每张图片在标准输出写一行JSON(index、source、output、status、error、ms),不显示进度条\n"
    "  --catalog FILE  商品表(CSV):每张图片按表中对应的行命名(任务的renameTemplate,如{sku}_{pos})\n"
    "               并写入该行的文字水印(如{title} ¥{price});表中没有的图片不处理并记为错误\n"
    "  --catalog-format F  商品表格式: generic(有file列)、shopify(商品导出表)、taobao(数据包);默认按表头识别\n"
    "  --catalog-out FILE  与--upload一起使用:上传后把商品表连同图片地址写入FILE,编码和换行与原表相同\n"
    "  --watch IN --done DIR --failed DIR  监视文件夹IN:处理启动时已有的和此后放入的每张图片,原图片成功后移到DIR,\n"
    "               失败后移到--failed文件夹并在旁边写入“名称.error.txt”;按Ctrl-C或发送SIGTERM后处理完当前图片并退出\n"
    "  --settle S   文件写完(关闭或移入)后大小和修改时间须保持S秒不变才处理,默认2\n"
    "  --poll S     每S秒扫描一次文件夹,用于不报告变化的文件夹(如网络共享)\n"
    "  --check P1,P2  按商城规则(如 amazon-main,taobao-main)检查每张图片,逐项给出通过、警告或不通过及测得的值;\n"
    "               没有 --job 时只读取图片,不写任何文件;有 --job 时先处理,再检查处理后写出的文件\n"
    "               (设了 profile= 的输出规格的文件只按该规则检查);\n"
    "               与 --json 同用时每张检查的图片写一行JSON(path、verdict、profiles)\n"
    "  --version    显示版本号\n"
    "退出码: 0 全部成功; 1 有错误(图片失败、上传失败、边框或水印无法添加),或错误记录、上传页面无法写入;\n"
    "        2 命令行或任务文件有误,或边框和水印图片超过内存上限,或商城规则未知;\n"
    "        --check: 有检查项不通过时为 1\n";

std::optional<std::string> ParseBatchCommandLine(const std::vector<std::string>& args,
                                                 BatchOptions& options) {
    // Set by --: every later argument, even one starting with a dash, is taken as a path.
    bool onlyPaths = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An empty argument and a lone - are paths, not options.
        if (onlyPaths || a.empty() || a[0] != '-' || a == "-") {
            options.paths.push_back(a);
            continue;
        }
        // Takes the next argument as the option's value and moves i past it, so a value that
        // starts with a dash (--out -x) is still the value. A missing value gives the message.
        auto value = [&](std::string& out) -> std::optional<std::string> {
            if (i + 1 >= args.size()) return "选项 " + a + " 缺少参数";
            out = args[++i];
            return std::nullopt;
        };
        if (a == "--") {
            onlyPaths = true;
        } else if (a == "--job") {
            if (auto e = value(options.jobFile)) return e;
        } else if (a == "--out") {
            if (auto e = value(options.outDir)) return e;
        } else if (a == "--jobs") {
            std::string n;
            if (auto e = value(n)) return e;
            // from_chars must use up the whole text: "4x" or an empty value fails because end
            // falls short or ec is set, and 0 and 257 fail the range check.
            auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), options.jobs);
            if (ec != std::errc() || end != n.data() + n.size() || options.jobs < 1 || options.jobs > 256)
                return "--jobs 需要1到256之间的整数: " + n;
        } else if (a == "--memory") {
            std::string n;
            if (auto e = value(n)) return e;
            auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), options.memoryMegabytes);
            // 0 is refused here even though the field uses 0 for the default, so the default comes
            // only from leaving the option out.
            if (ec != std::errc() || end != n.data() + n.size() || options.memoryMegabytes < 1 ||
                options.memoryMegabytes > kMaxMemoryMegabytes)
                return "--memory 需要1到" + std::to_string(kMaxMemoryMegabytes) + "之间的整数(MB): " + n;
        } else if (a == "--files-from") {
            if (auto e = value(options.filesFrom)) return e;
        } else if (a == "--shard") {
            std::string text;
            if (auto e = value(text)) return e;
            options.shard = ParseShard(text);
            if (!options.shard) return "--shard 需要 I/N 形式的分片,0 <= I < N: " + text;
        } else if (a == "--catalog") {
            if (auto e = value(options.catalog)) return e;
        } else if (a == "--catalog-format") {
            std::string text;
            if (auto e = value(text)) return e;
            options.catalogFormat = ParseCatalogFormat(text);
            if (!options.catalogFormat) return "--catalog-format 需要 generic、shopify 或 taobao: " + text;
        } else if (a == "--catalog-out") {
            if (auto e = value(options.catalogOut)) return e;
        } else if (a == "--watch" || a == "--done" || a == "--failed") {
            WatchOptions& w = options.watch;
            // One helper serves all three folder options; the nested conditional picks the field
            // that receives the value.
            if (auto e = value(a == "--watch" ? w.folder : a == "--done" ? w.done : w.failed)) return e;
        } else if (a == "--settle" || a == "--poll") {
            std::string n;
            if (auto e = value(n)) return e;
            const bool settle = a == "--settle";
            auto& seconds = settle ? options.watch.settle : options.watch.poll;
            // The second argument differs per option, 0 ms for --settle and 50 ms for --poll,
            // matching the lower bounds that the message names.
            seconds = ParseSeconds(n, std::chrono::milliseconds(settle ? 0 : 50));
            if (!seconds) return a + " 需要" + (settle ? "0" : "0.05") + "到3600之间的秒数: " + n;
        } else if (a == "--skip-existing") {
            options.skipExisting = true;
        } else if (a == "--check") {
            if (auto e = value(options.check)) return e;
            // A value that splits into no profile names is refused here, before any picture is
            // read.
            if (SplitProfileNames(options.check).empty()) return "--check 需要商城规则的名称: " + options.check;
        } else if (a == "--json") {
            options.json = true;
        } else if (a == "--version") {
            options.version = true;
        } else if (a == "--upload") {
            options.upload = true;
        } else if (a == "--quiet" || a == "-q") {
            // -q and -h are the only short forms.
            options.quiet = true;
        } else if (a == "--help" || a == "-h") {
            options.help = true;
        } else {
            // Any other argument that starts with a dash stops parsing; a path that starts with a
            // dash must go after --.
            return "未知的选项 " + a;
        }
    }
    // These checks run after the loop, so the order of options on the command line does not
    // matter.
    if ((options.catalogFormat || !options.catalogOut.empty()) && options.catalog.empty())
        return "--catalog-format 和 --catalog-out 需要与 --catalog 一起使用";
    if (!options.catalogOut.empty() && !options.upload) return "--catalog-out 需要与 --upload 一起使用";
    if (auto e = CheckWatchOptions(options)) return e;
    // Help and version need no input; otherwise paths, a list file or a watch folder must supply
    // pictures.
    if (!options.help && !options.version && options.paths.empty() && options.filesFrom.empty() &&
        options.watch.folder.empty())
        return "没有指定要处理的图片";
    return std::nullopt;
}

}  // namespace zamo
