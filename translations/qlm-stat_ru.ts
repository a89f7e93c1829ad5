<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>files</name>
    <message>
        <source>the lock file %1 cannot be made</source>
        <translation>не удаётся создать файл блокировки %1</translation>
    </message>
    <message>
        <source>the history in use (%1)</source>
        <translation>журнал чтений (%1)</translation>
    </message>
    <message>
        <source>%1 %2 would be written over %3</source>
        <translation>%1 %2 записался бы поверх: %3</translation>
    </message>
    <message>
        <source>%1 %2 and %3 %4 name the same file</source>
        <translation>%1 %2 и %3 %4 — один и тот же файл</translation>
    </message>
</context>
<context>
    <name>help</name>
    <message>
        <source>The history of reads (no display needed):

  qlm-stat history [--serial S [--from DATE] [--to DATE]] [--csv FILE]
                   [--csv-dialect rfc4180|ru]
                   [--database URI] [--db-timeout S]
      With --serial: every hour the history holds for that meter, one CSV
      row an hour and direction (the period it covers, the volume and the
      operating time, the read they came from). Alone: the meters it holds.
      --from, --to   YYYY-MM-DD (the whole day) or YYYY-MM-DDThh (that hour)
      --csv FILE     write to FILE (default: standard output)
      --csv-dialect  rfc4180 (default) or ru, as for read
      --database     a PostgreSQL URI (postgresql://user@host/db, no password:
                     libpq takes it from ~/.pgpass or PGPASSWORD) or an SQLite
                     file (default ~/.local/share/qlm-stat/history.sqlite)
      --db-timeout S wait at most S seconds (default 30) for another program&apos;s
                     lock on the history
  Exit codes: 0 written; 1 no such meter, or FILE could not be written;
  2 usage error; 5 the history could not be opened or read.
</source>
        <translation>Журнал чтений (без экрана):

  qlm-stat history [--serial S [--from DATE] [--to DATE]] [--csv FILE]
                   [--csv-dialect rfc4180|ru]
                   [--database URI] [--db-timeout S]
      С --serial: каждый час, который журнал хранит для этого счётчика, по
      строке CSV на час и направление (период, объём и время наработки,
      чтение, из которого они взяты). Без него: счётчики в журнале.
      --from, --to   ГГГГ-ММ-ДД (весь день) или ГГГГ-ММ-ДДTчч (этот час)
      --csv FILE     записать в FILE (по умолчанию: на стандартный вывод)
      --csv-dialect  rfc4180 (по умолчанию) или ru, как у read
      --database     URI PostgreSQL (postgresql://user@host/db, без пароля:
                     libpq берёт его из ~/.pgpass или PGPASSWORD) или файл
                     SQLite (по умолчанию ~/.local/share/qlm-stat/history.sqlite)
      --db-timeout S ждать не дольше S секунд (по умолчанию 30), пока другая
                     программа держит журнал
  Коды выхода: 0 записано; 1 такого счётчика нет или FILE не записан;
  2 ошибка в командной строке; 5 журнал не открылся или не прочитался.
</translation>
    </message>
    <message>
        <source>Finds the meters on a line (no display needed):

  qlm-stat scan --port PATH [--link direct|gprs|PHONE] [--wait-ms MS]
      Asks every address from 1 to 31 for its serial number, once each, and
      each meter that answered for its diameter, and lists those meters on
      standard output, a line each: address;serial number;diameter (empty
      when it gave none). A meter whose answer comes late, while a later
      address is asked, is still listed at its own address. Each address waits
      the link&apos;s own wait (60 ms direct, 900 ms through a modem, or --wait-ms),
      longer when the answers show the line is slower.
      --link, --wait-ms  as for read
  Ctrl+C, SIGTERM or SIGHUP end the scan at once; the meters found so far are
  listed (exit 130, 143 or 129).
  Exit codes: 0 a meter answered; 1 none answered, or the modem did not
  connect; 2 usage error; 3 the line could not be opened or was lost.
</source>
        <translation>Поиск счётчиков на линии (без экрана):

  qlm-stat scan --port PATH [--link direct|gprs|PHONE] [--wait-ms MS]
      Спрашивает у каждого адреса от 1 до 31 серийный номер, по разу, а у
      каждого ответившего счётчика ещё и диаметр, и выводит эти счётчики на
      стандартный вывод, по строке: адрес;серийный номер;диаметр (пусто,
      если диаметра он не дал). Счётчик, чей ответ пришёл поздно, когда уже
      спрошен следующий адрес, всё равно выводится под своим адресом. Каждый
      адрес ждёт столько, сколько ждёт связь (60 мс напрямую, 900 мс через
      модем или --wait-ms), дольше, если ответы показывают, что линия медленнее.
      --link, --wait-ms  как у read
  Ctrl+C, SIGTERM или SIGHUP сразу заканчивают поиск; найденные к этому
  времени счётчики выводятся (выход 130, 143 или 129).
  Коды выхода: 0 счётчик ответил; 1 никто не ответил или модем не
  соединился; 2 ошибка в командной строке; 3 линия не открылась или потеряна.
</translation>
    </message>
    <message>
        <source>Statistics, current readings and reports of the QLM-A water flow meter.</source>
        <translation>Статистика, текущие показания и отчёты расходомера QLM-A.</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Показать эту справку и выйти.</translation>
    </message>
    <message>
        <source>Start with the serial port PATH chosen in the port box.</source>
        <translation>Запустить с последовательным портом ПУТЬ, выбранным в поле порта.</translation>
    </message>
    <message>
        <source>
  Both keep every read in the history of reads as it ends, whole, stopped
  or cut short (a read in which no meter answered anything leaves nothing):
      --database URI a PostgreSQL URI (postgresql://user@host/db, no password:
                     libpq reads ~/.pgpass) or an SQLite file instead of
                     ~/.local/share/qlm-stat/history.sqlite
                     (&quot;host=... dbname=...&quot; keywords as libpq takes them, too)
      --db-timeout S wait at most S seconds (default 30) for another program&apos;s
                     lock on the history; then the read is not kept
      --no-history   keep nothing
  A read the history cannot keep is said on standard error (and in the
  meter&apos;s summary note); the files are written all the same (exit 4).
</source>
        <translation>
  Обе команды сохраняют каждое чтение в журнале чтений, когда оно
  закончено, целым, остановленным или прерванным (чтение, в котором ни один
  счётчик ничего не ответил, ничего не оставляет):
      --database URI URI PostgreSQL (postgresql://user@host/db, без пароля:
                     libpq читает ~/.pgpass) или файл SQLite вместо
                     ~/.local/share/qlm-stat/history.sqlite
                     (и ключевые слова &quot;host=... dbname=...&quot;, как их берёт libpq)
      --db-timeout S ждать не дольше S секунд (по умолчанию 30), пока другая
                     программа держит журнал; потом чтение не сохраняется
      --no-history   ничего не сохранять
  Чтение, которое журнал не может сохранить, сообщается на стандартный
  поток ошибок (и в примечании сводки); файлы всё равно пишутся (выход 4).
</translation>
    </message>
    <message>
        <source>
  A reply that does not come, or holds no number where one is needed, is asked
  again, up to 3 times; the meter&apos;s line on standard error says how many
  requests were asked again.
  A period whose first hour is not over yet is not read (exit 2).
  Progress goes to standard error: on a terminal one line drawn over and over,
  otherwise a line a meter as it ends. Ctrl+C, SIGTERM or SIGHUP end the read
  after its current record (a modem dial at once), write what was read, hang
  up and exit with 130, 143 or 129; a second signal while it ends cuts the
  hang-up pause and the tries short, and what was read is still written.
  Exit codes: 0 all read; 1 some meters or records unanswered; 2 usage error,
  a period not yet begun, or --out cannot be used (not writable, another
  batch writing into it); 3 the line could not be opened or was lost; 4 read,
  not kept: the history could not keep a read; 5 a file could not be
  written; 130, 143, 129 interrupted. When several apply, the first of
  130/143/129, 3, 5, 4, 1 wins.
</source>
        <translation>
  Ответ, который не пришёл или не содержит числа там, где оно нужно,
  запрашивается снова, всего до 3 раз; строка счётчика на потоке ошибок
  говорит, сколько запросов переспрошено.
  Период, чей первый час ещё не прошёл, не читается (выход 2).
  Ход чтения идёт на стандартный поток ошибок: на терминале одна строка,
  рисуемая заново, иначе строка на счётчик, когда он закончен. Ctrl+C,
  SIGTERM или SIGHUP заканчивают чтение после текущей записи (набор модема
  сразу), пишут прочитанное, кладут трубку и выходят с 130, 143 или 129;
  второй сигнал во время окончания сокращает паузу перед отбоем и повторы,
  а прочитанное всё равно пишется.
  Коды выхода: 0 всё прочитано; 1 часть счётчиков или записей без ответа;
  2 ошибка в командной строке, период ещё не начался или --out нельзя
  использовать (нет записи, туда пишет другой опрос); 3 линия не открылась
  или потеряна; 4 прочитано, не сохранено: журнал не сохранил чтение; 5 файл
  не записан; 130, 143, 129 прерван. Если подходят несколько, побеждает
  первый из 130/143/129, 3, 5, 4, 1.
</translation>
    </message>
    <message>
        <source>Reads without the window (no display needed):

  qlm-stat read --port PATH (--day YYYY-MM-DD[Thh] | --month YYYY-MM[-DD])
                [--address N] [--link direct|gprs|PHONE] [--reverse] [--wait-ms MS]
                [--verify] [--redial N] [--connect-timeout DURATION]
                [--serial S]
                [--listen [ADDRESS:]PORT --port modem-id:ID
                 [--id-pattern REGEX] [--heartbeat-hex HEX] [--wait-for D]
                 [--register-timeout D] [--max-peers N]]
                [--quiet | --verbose]
                [--csv FILE] [--csv-dialect rfc4180|ru] [--pdf FILE] [--xlsx FILE]
                [--database URI | --no-history] [--db-timeout S]
      Connects as Connect does, reads one day (25 hourly records from hour hh,
      default 00) or one month (a record a day from day DD, default 01) as the
      read buttons do, and writes the table as CSV to FILE or to standard output.
      A read the meter answered no record of writes no file (exit 1).
      --address N    the meter&apos;s address, 1 to 31 (default 1)
      --link         direct (default), gprs, or a telephone number to dial
      --reverse      the reverse flow (default: forward)
      --wait-ms MS   wait at least MS milliseconds for each reply (the line
                     learns its delay from its answers; this is the least wait:
                     never less than the link&apos;s own 60 ms, or 900 ms through
                     a modem; default: the setting link/replyWaitMs)
      --verify       ask every record&apos;s volume and operating time twice: two
                     equal answers stand, otherwise a third decides
      --redial N     through a dialled modem: a call that drops under the read
                     is dialled again up to N times (0 to 9; default: the
                     setting link/redials, 1); the read goes on from the
                     record it was at, as one read and one table
      --connect-timeout DURATION
                     a tcp:// line: how long the connection may take, in
                     seconds or with a unit (10, 2.5, 500ms, 1min; 100ms to
                     10min; default 10)
      --serial S     the serial number the meter must answer: another one
                     fails the meter, and nothing is kept or written
      --csv FILE     the table as CSV (default: standard output)
      --csv-dialect  rfc4180 (default): &quot;,&quot; between fields, &quot;.&quot; in numbers,
                     ISO dates, for programs; ru: &quot;;&quot; between fields, &quot;,&quot; in
                     numbers, dates as dd.MM.yyyy HH:mm, for spreadsheets in
                     Russian (both UTF-8 with a byte-order mark, CR LF)
      --pdf FILE     the report as a PDF file
      --xlsx FILE    the table as a spreadsheet workbook (.xlsx)
      --quiet        nothing on standard error but errors
      --verbose      a progress line a record even when standard error is no
                     terminal (otherwise a line a meter as it ends)
</source>
        <translation>Чтение без окна (экран не нужен):

  qlm-stat read --port PATH (--day YYYY-MM-DD[Thh] | --month YYYY-MM[-DD])
                [--address N] [--link direct|gprs|PHONE] [--reverse] [--wait-ms MS]
                [--verify] [--redial N] [--connect-timeout DURATION]
                [--serial S]
                [--listen [ADDRESS:]PORT --port modem-id:ID
                 [--id-pattern REGEX] [--heartbeat-hex HEX] [--wait-for D]
                 [--register-timeout D] [--max-peers N]]
                [--quiet | --verbose]
                [--csv FILE] [--csv-dialect rfc4180|ru] [--pdf FILE] [--xlsx FILE]
                [--database URI | --no-history] [--db-timeout S]
      Соединяется, как окно, читает один день (25 часовых записей с часа hh,
      по умолчанию 00) или один месяц (по записи на день с дня DD, по
      умолчанию 01), как кнопки чтения, и пишет таблицу в CSV в FILE или на
      стандартный вывод. Чтение, в котором счётчик не ответил ни на одну
      запись, не пишет файлов (выход 1).
      --address N    адрес счётчика, от 1 до 31 (по умолчанию 1)
      --link         direct (по умолчанию), gprs или номер телефона для набора
      --reverse      обратный поток (по умолчанию: прямой)
      --wait-ms MS   ждать каждого ответа не меньше MS миллисекунд (линия
                     узнаёт свою задержку по ответам; это наименьшее ожидание:
                     не меньше собственных 60 мс связи или 900 мс через модем;
                     по умолчанию: настройка link/replyWaitMs)
      --verify       спрашивать объём и время наработки каждой записи дважды:
                     два одинаковых ответа принимаются, иначе решает третий
      --redial N     через набранный модем: звонок, прервавшийся во время
                     чтения, набирается снова до N раз (от 0 до 9; по
                     умолчанию: настройка link/redials, 1); чтение идёт дальше
                     с той записи, на которой было, одним чтением и одной таблицей
      --connect-timeout DURATION
                     линия tcp://: сколько может длиться соединение, в
                     секундах или с единицей (10, 2.5, 500ms, 1min; от 100ms до
                     10min; по умолчанию 10)
      --serial S     серийный номер, которым должен ответить счётчик: другой
                     считается отказом счётчика, и ничего не сохраняется и не пишется
      --csv FILE     таблица в CSV (по умолчанию: стандартный вывод)
      --csv-dialect  rfc4180 (по умолчанию): &quot;,&quot; между полями, &quot;.&quot; в числах,
                     даты ISO, для программ; ru: &quot;;&quot; между полями, &quot;,&quot; в
                     числах, даты как dd.MM.yyyy HH:mm, для русских
                     электронных таблиц (оба UTF-8 с меткой порядка байтов, CR LF)
      --pdf FILE     отчёт в файл PDF
      --xlsx FILE    таблица в книгу электронной таблицы (.xlsx)
      --quiet        на стандартный поток ошибок только ошибки
      --verbose      строка хода на каждую запись, даже когда поток ошибок не
                     терминал (иначе строка на счётчик, когда он закончен)
</translation>
    </message>
    <message>
        <source>
  qlm-stat batch --port PATH [--port PATH ...] (--day ... | --month ...) --out DIR
                 (--addresses LIST | --phonebook [FILE]) [--reverse] [--resume]
                 [--format csv|xlsx] [--csv-dialect rfc4180|ru]
                 [--database URI | --no-history] [--db-timeout S]
                 [--wait-ms MS] [--verify] [--redial N]
                 [--connect-timeout DURATION] [--max-connections N]
                 [--serial S] [--listen ...]
                 [--quiet | --verbose]
      Reads every meter in turn: the addresses of LIST (such as 1-5,7,12) on one
      line, or every number of the phone book (Telekniga.txt by default) one
      call after another, hanging up between calls. Each table goes to
      DIR/&lt;serial&gt;_&lt;start&gt;.csv (&lt;start&gt; as YYYY-MM-DD, with Thh for a day;
      _reverse before .csv for the reverse flow). A meter whose serial number
      is no whole number of up to 8 digits is named by its address (addr07_...)
      or number (tel_89161234567_...) instead; a second meter with the same
      serial number gets &lt;serial&gt;_addr07_&lt;start&gt;.csv. DIR/summary_&lt;start&gt;.csv
      (_reverse too) gets a line per meter as it ends. One batch at a time
      writes into DIR; files are never written through a symbolic link.
      --port PATH    given more than once, the lines are read at once: the
                     modems share the phone book (each dials the next number
                     nobody has taken), or every port is a bus of its own with
                     LIST read on each (a meter known as PATH:N, files named
                     by address carry the port&apos;s position: p2_addr07_...);
                     one summary, its lines in the order meters end; progress
                     lines start with [line N]
      --address N    with --phonebook: the meter&apos;s address behind each modem
      --link         with --addresses: how the bus is reached (default direct)
      --resume       skip the meters whose own read of this period and
                     direction ended by itself and left its table in DIR
      --format       the tables as csv (default) or as xlsx workbooks
      --csv-dialect  the tables&apos; CSV as for read; the summary stays rfc4180
      --wait-ms MS, --verify, --redial N, --connect-timeout DURATION,
      --quiet, --verbose  as for read
      --max-connections N  lines naming one tcp:// endpoint (the same host,
                     without regard to case, and port) take turns on it, N
                     at a time (1 to 16; default 1: most converters take one
                     client); each line reads its meters over one connection
      --serial S     as for read, with one --port and one address
      --listen ...   as for read, with a --port modem-id:ID for each modem
</source>
        <translation>
  qlm-stat batch --port PATH [--port PATH ...] (--day ... | --month ...) --out DIR
                 (--addresses LIST | --phonebook [FILE]) [--reverse] [--resume]
                 [--format csv|xlsx] [--csv-dialect rfc4180|ru]
                 [--database URI | --no-history] [--db-timeout S]
                 [--wait-ms MS] [--verify] [--redial N]
                 [--connect-timeout DURATION] [--max-connections N]
                 [--serial S] [--listen ...]
                 [--quiet | --verbose]
      Читает счётчики по очереди: адреса из LIST (например, 1-5,7,12) на одной
      линии или все номера телефонной книги (по умолчанию Telekniga.txt)
      звонок за звонком, кладя трубку между звонками. Каждая таблица идёт в
      DIR/&lt;serial&gt;_&lt;start&gt;.csv (&lt;start&gt; как ГГГГ-ММ-ДД, с Tчч для дня;
      _reverse перед .csv для обратного потока). Счётчик, чей серийный номер
      не целое число до 8 цифр, называется по адресу (addr07_...) или номеру
      (tel_89161234567_...); второй счётчик с тем же серийным номером
      получает &lt;serial&gt;_addr07_&lt;start&gt;.csv. В DIR/summary_&lt;start&gt;.csv
      (и с _reverse) пишется строка на счётчик, когда он закончен. В DIR пишет
      только один опрос сразу; файлы никогда не пишутся через символическую ссылку.
      --port PATH    заданный несколько раз, линии читаются одновременно:
                     модемы делят телефонную книгу (каждый набирает следующий
                     номер, который никто не взял), или каждый порт — своя
                     шина, на каждой читается LIST (счётчик зовётся PATH:N,
                     файлы по адресу несут номер порта: p2_addr07_...);
                     одна сводка, её строки в порядке окончания счётчиков;
                     строки хода начинаются с [line N]
      --address N    с --phonebook: адрес счётчика за каждым модемом
      --link         с --addresses: как достигается шина (по умолчанию direct)
      --resume       пропустить счётчики, чьё собственное чтение этого
                     периода и направления закончилось само и оставило
                     таблицу в DIR
      --format       таблицы в csv (по умолчанию) или в книгах xlsx
      --csv-dialect  CSV таблиц, как у read; сводка остаётся rfc4180
      --wait-ms MS, --verify, --redial N, --connect-timeout DURATION,
      --quiet, --verbose  как у read
      --max-connections N  линии, называющие одну точку tcp:// (тот же узел,
                     без учёта регистра, и порт), занимают её по очереди, по N
                     сразу (от 1 до 16; по умолчанию 1: большинство
                     преобразователей принимает одного клиента); каждая линия
                     читает свои счётчики через одно соединение
      --serial S     как у read, с одним --port и одним адресом
      --listen ...   как у read, с --port modem-id:ID для каждого модема
</translation>
    </message>
    <message>
        <source>
  Modems that call in (GPRS/LTE modems in client mode):
      --listen [ADDRESS:]PORT  listen for them on PORT (every interface unless
                     ADDRESS, such as 127.0.0.1 or [::1]); the bound port is
                     said on standard error. A modem is known by its
                     registration, the first packet it sends (up to a line
                     end or 64 bytes); --port modem-id:ID reads through the
                     modem that registered as ID as soon as it has called
                     (a batch reads each such --port as its modem calls)
      --id-pattern REGEX  the identifier is what REGEX captures of the
                     registration (its first group, else its whole match)
      --heartbeat-hex HEX  the modem&apos;s heartbeat packet, taken out of the
                     meter&apos;s bytes as the registration sent again is
      --wait-for D   wait for the modem to call at most D (default 10min;
                     durations as 30s, 10min or 10m, 1m30s, 1h)
      --register-timeout D  close a connection that sends no registration
                     within D (default 30s)
      --max-peers N  at most N connections at once (default 200)
      A connection that registers too long a text, one that does not match,
      or an identifier no --port waits for is closed; each is said with its
      address on standard error. A registration is no proof of who the meter
      is: --serial S names the one it must be.
</source>
        <translation>
  Модемы, которые звонят сами (модемы GPRS/LTE в режиме клиента):
      --listen [ADDRESS:]PORT  ждать их на PORT (на всех интерфейсах, если не
                     задан ADDRESS, например 127.0.0.1 или [::1]); занятый порт
                     сообщается на стандартный поток ошибок. Модем узнаётся по
                     регистрации, первому пакету, который он шлёт (до конца
                     строки или 64 байт); --port modem-id:ID читает через
                     модем, зарегистрировавшийся как ID, как только он позвонил
                     (опрос читает каждый такой --port, когда звонит его модем)
      --id-pattern REGEX  идентификатор — то, что REGEX захватывает в
                     регистрации (первая группа, иначе всё совпадение)
      --heartbeat-hex HEX  пакет «сердцебиения» модема, убираемый из байтов
                     счётчика, как и повторная регистрация
      --wait-for D   ждать звонка модема не дольше D (по умолчанию 10min;
                     длительности как 30s, 10min или 10m, 1m30s, 1h)
      --register-timeout D  закрыть соединение, не приславшее регистрацию
                     за D (по умолчанию 30s)
      --max-peers N  не больше N соединений сразу (по умолчанию 200)
      Соединение, зарегистрировавшее слишком длинный текст, не совпавшее с
      шаблоном или с идентификатором, которого не ждёт ни один --port,
      закрывается; каждое сообщается со своим адресом на поток ошибок.
      Регистрация не доказывает, какой это счётчик: --serial S называет тот,
      которым он должен быть.
</translation>
    </message>
    <message>
        <source>Keeps every hour of every meter of a fleet in the history (no display needed):

  qlm-stat collect --fleet FILE [--database URI] [--since DATE] [--until HH:MM]
                   [--lines N] [--tries N] [--retry-wait SECONDS] [--lease SECONDS]
                   [--connect-timeout DURATION] [--max-connections N]
                   [--listen [ADDRESS:]PORT [--id-pattern REGEX] [--heartbeat-hex HEX]
                    [--wait-for D] [--register-timeout D] [--max-peers N]]
                   [--report FILE] [--metrics FILE] [--quiet]

  --fleet FILE     the meters, one [[meter]] table each (TOML)
  --database URI   the history: a PostgreSQL URI or an SQLite file (default: the user&apos;s own)
  --since DATE     a meter new to the history is read from this day, YYYY-MM-DD
                   (default: 7 days back; never before the archive&apos;s year)
  --until HH:MM    end the run the next time the clock shows this time
  --lines N        at most N lines at once (default 8)
  --tries N        tries of a meter that stays silent or loses its line (default 4)
  --retry-wait S   seconds before its second try, doubling up to 15 minutes (default 60)
  --lease S        with PostgreSQL, collectors share the fleet: a meter&apos;s lease lasts
                   S seconds unrenewed before another may take it (default 120)
  --connect-timeout DURATION
                   how long a connection to a tcp:// line may take (default 10s)
  --max-connections N
                   connections at once to one tcp:// endpoint (the same host and
                   port), 1 to 16 (default 1: most converters take one client)
  --listen [ADDRESS:]PORT, --id-pattern REGEX, --heartbeat-hex HEX, --wait-for D,
  --register-timeout D, --max-peers N
                   listen for the modems that call in, as batch does: a meter whose
                   port is &quot;modem-id:ID&quot; is read as the modem that registered as ID
                   calls; a modem with an id the fleet does not name is closed
  --report FILE    the run&apos;s report as CSV, besides standard output
  --metrics FILE   Prometheus text for the node exporter&apos;s textfile collector
  --quiet          nothing on standard error but errors (no line a try)

Each meter is asked the hours from its newest hour held up to the present hour
that the history does not hold; a meter that stays silent or loses its line is
tried again after a wait that grows; one outside its window is counted, not failed.
Ctrl+C, SIGTERM and SIGHUP end the run, keeping what was read.
</source>
        <translation>Держит в журнале каждый час каждого счётчика парка (экран не нужен):

  qlm-stat collect --fleet FILE [--database URI] [--since DATE] [--until HH:MM]
                   [--lines N] [--tries N] [--retry-wait SECONDS] [--lease SECONDS]
                   [--connect-timeout DURATION] [--max-connections N]
                   [--listen [ADDRESS:]PORT [--id-pattern REGEX] [--heartbeat-hex HEX]
                    [--wait-for D] [--register-timeout D] [--max-peers N]]
                   [--report FILE] [--metrics FILE] [--quiet]

  --fleet FILE     счётчики, по таблице [[meter]] на каждый (TOML)
  --database URI   журнал: URI PostgreSQL или файл SQLite (по умолчанию: свой журнал пользователя)
  --since DATE     счётчик, которого нет в журнале, читается с этого дня, ГГГГ-ММ-ДД
                   (по умолчанию: 7 дней назад; не раньше года архива)
  --until HH:MM    закончить работу, когда часы в следующий раз покажут это время
  --lines N        не больше N линий сразу (по умолчанию 8)
  --tries N        попыток для счётчика, который молчит или теряет линию (по умолчанию 4)
  --retry-wait S   секунд до второй попытки, вдвое больше каждый раз, до 15 минут (по умолчанию 60)
  --lease S        с PostgreSQL сборщики делят парк: аренда счётчика длится
                   S секунд без продления, потом его может взять другой (по умолчанию 120)
  --connect-timeout DURATION
                   сколько может длиться соединение с линией tcp:// (по умолчанию 10s)
  --max-connections N
                   соединений сразу с одной точкой tcp:// (тот же узел и порт),
                   от 1 до 16 (по умолчанию 1: большинство преобразователей
                   принимает одного клиента)
  --listen [ADDRESS:]PORT, --id-pattern REGEX, --heartbeat-hex HEX, --wait-for D,
  --register-timeout D, --max-peers N
                   ждать модемы, которые звонят сами, как batch: счётчик с портом
                   &quot;modem-id:ID&quot; читается, когда звонит модем, зарегистрировавшийся
                   как ID; модем с идентификатором, которого нет в парке, закрывается
  --report FILE    отчёт о работе в CSV, кроме стандартного вывода
  --metrics FILE   текст Prometheus для textfile collector в node exporter
  --quiet          на стандартный вывод ошибок только ошибки (без строки на попытку)

У каждого счётчика запрашиваются часы от его последнего часа в журнале до
текущего, которых журнал не хранит; счётчик, который молчит или теряет линию,
пробуется снова после растущей паузы; счётчик вне своего окна считается, а не
проваливается.
Ctrl+C, SIGTERM и SIGHUP заканчивают работу, сохраняя прочитанное.
</translation>
    </message>
</context>
<context>
    <name>progress</name>
    <message>
        <source>, record %1</source>
        <translation>, запись %1</translation>
    </message>
    <message>
        <source>[%1/%2] %3: record %4/%5 %6</source>
        <translation>[%1/%2] %3: запись %4/%5 %6</translation>
    </message>
    <message>
        <source>, %1 left</source>
        <translation>, осталось %1</translation>
    </message>
    <message>
        <source>, up to the present hour (%1)</source>
        <translation>, до текущего часа (%1)</translation>
    </message>
    <message>
        <source>[%1/%2] %3: %4 %5, %6/%7 records</source>
        <translation>[%1/%2] %3: %4 %5, записей: %6/%7</translation>
    </message>
    <message>
        <source>[%1/%2] %3: skipped, %4 is there</source>
        <translation>[%1/%2] %3: пропущен, %4 уже есть</translation>
    </message>
    <message>
        <source>, %1 asked again</source>
        <translation>, переспрошено: %1</translation>
    </message>
    <message>
        <source>, %1 records checked again</source>
        <translation>, записей перепроверено: %1</translation>
    </message>
    <message>
        <source>read</source>
        <translation>прочитан</translation>
    </message>
    <message>
        <source>%1: %2, %3 records asked, try %4</source>
        <translation>%1: %2, запрошено записей: %3, попытка %4</translation>
    </message>
</context>
<context>
    <name>usage</name>
    <message>
        <source>--phonebook: the phone book holds no number</source>
        <translation>--phonebook: в телефонной книге нет ни одного номера</translation>
    </message>
    <message>
        <source>--out %1: the folder cannot be made</source>
        <translation>--out %1: не удаётся создать папку</translation>
    </message>
    <message>
        <source>--out %1: another batch is writing into this folder (%2)</source>
        <translation>--out %1: в эту папку уже пишет другой опрос (%2)</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an address in &quot;%2&quot;</source>
        <translation>«%1» в «%2» — не адрес</translation>
    </message>
    <message>
        <source>address %1 is outside %2..%3</source>
        <translation>адрес %1 вне %2..%3</translation>
    </message>
    <message>
        <source>empty item in the address list &quot;%1&quot;</source>
        <translation>пустой элемент в списке адресов «%1»</translation>
    </message>
    <message>
        <source>the range &quot;%1&quot; runs backwards</source>
        <translation>диапазон «%1» идёт в обратную сторону</translation>
    </message>
    <message>
        <source>%1 %2: write it as YYYY-MM-DD or YYYY-MM-DDThh</source>
        <translation>%1 %2: пишите ГГГГ-ММ-ДД или ГГГГ-ММ-ДДTчч</translation>
    </message>
    <message>
        <source>%1 %2: there is no such day</source>
        <translation>%1 %2: такого дня нет</translation>
    </message>
    <message>
        <source>%1 %2: the hour must lie in 00..23</source>
        <translation>%1 %2: час должен быть от 00 до 23</translation>
    </message>
    <message>
        <source>unknown command &quot;%1&quot;</source>
        <translation>неизвестная команда «%1»</translation>
    </message>
    <message>
        <source>unexpected argument &quot;%1&quot;</source>
        <translation>лишний аргумент «%1»</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>неизвестный параметр %1</translation>
    </message>
    <message>
        <source>%1 is given twice</source>
        <translation>%1 задан дважды</translation>
    </message>
    <message>
        <source>%1 needs a value</source>
        <translation>у %1 нет значения</translation>
    </message>
    <message>
        <source>--from and --to need --serial</source>
        <translation>--from и --to требуют --serial</translation>
    </message>
    <message>
        <source>--from lies after --to</source>
        <translation>--from позже --to</translation>
    </message>
    <message>
        <source>the year must lie in %1..%2</source>
        <translation>год должен быть от %1 до %2</translation>
    </message>
    <message>
        <source>there is no month %1</source>
        <translation>месяца %1 нет</translation>
    </message>
    <message>
        <source>there is no day %1 in that month</source>
        <translation>в этом месяце нет дня %1</translation>
    </message>
    <message>
        <source>write it as YYYY-MM-DD or YYYY-MM-DDThh</source>
        <translation>пишите ГГГГ-ММ-ДД или ГГГГ-ММ-ДДTчч</translation>
    </message>
    <message>
        <source>the hour must lie in 00..23</source>
        <translation>час должен быть от 00 до 23</translation>
    </message>
    <message>
        <source>write it as YYYY-MM or YYYY-MM-DD</source>
        <translation>пишите ГГГГ-ММ или ГГГГ-ММ-ДД</translation>
    </message>
    <message>
        <source>give the milliseconds to wait for a reply, 1 to %1</source>
        <translation>укажите, сколько миллисекунд ждать ответа, от 1 до %1</translation>
    </message>
    <message>
        <source>give how many times to dial again, 0 to 9</source>
        <translation>укажите, сколько раз перезванивать, от 0 до 9</translation>
    </message>
    <message>
        <source>give rfc4180 (for programs) or ru (for spreadsheets in Russian)</source>
        <translation>укажите rfc4180 (для программ) или ru (для русских электронных таблиц)</translation>
    </message>
    <message>
        <source>give direct, gprs or a telephone number (%1)</source>
        <translation>укажите direct, gprs или номер телефона (%1)</translation>
    </message>
    <message>
        <source>%1 takes no value</source>
        <translation>у %1 не бывает значения</translation>
    </message>
    <message>
        <source>--port needs a device path</source>
        <translation>--port: укажите путь к устройству</translation>
    </message>
    <message>
        <source>--port %1 is given twice</source>
        <translation>--port %1 задан дважды</translation>
    </message>
    <message>
        <source>give either --day or --month, not both</source>
        <translation>укажите --day или --month, но не оба</translation>
    </message>
    <message>
        <source>give either --quiet or --verbose, not both</source>
        <translation>укажите --quiet или --verbose, но не оба</translation>
    </message>
    <message>
        <source>--database needs a PostgreSQL URI or a file</source>
        <translation>--database: укажите URI PostgreSQL или файл</translation>
    </message>
    <message>
        <source>give csv or xlsx</source>
        <translation>укажите csv или xlsx</translation>
    </message>
    <message>
        <source>--out needs a folder</source>
        <translation>--out: укажите папку</translation>
    </message>
    <message>
        <source>unknown option %1 for %2</source>
        <translation>неизвестный параметр %1 для %2</translation>
    </message>
    <message>
        <source>--port is missing</source>
        <translation>не задан --port</translation>
    </message>
    <message>
        <source>--day or --month is missing</source>
        <translation>не задан --day или --month</translation>
    </message>
    <message>
        <source>--database does not go with --no-history</source>
        <translation>--database несовместим с --no-history</translation>
    </message>
    <message>
        <source>--db-timeout does not go with --no-history</source>
        <translation>--db-timeout несовместим с --no-history</translation>
    </message>
    <message>
        <source>--out is missing</source>
        <translation>не задан --out</translation>
    </message>
    <message>
        <source>give either --addresses or --phonebook</source>
        <translation>укажите --addresses или --phonebook</translation>
    </message>
    <message>
        <source>--address does not go with --addresses</source>
        <translation>--address несовместим с --addresses</translation>
    </message>
    <message>
        <source>--link does not go with --phonebook: every number is dialled</source>
        <translation>--link несовместим с --phonebook: набирается каждый номер</translation>
    </message>
    <message>
        <source>--csv-dialect does not go with --format xlsx</source>
        <translation>--csv-dialect несовместим с --format xlsx</translation>
    </message>
    <message>
        <source>unknown option %1 for scan</source>
        <translation>неизвестный параметр %1 для scan</translation>
    </message>
    <message>
        <source> (usage: qlm-stat [--port PATH] [--help]; qlm-stat </source>
        <translation> (запуск: qlm-stat [--port ПУТЬ] [--help]; qlm-stat </translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>лишний аргумент «%1»</translation>
    </message>
    <message>
        <source>--port given more than once</source>
        <translation>--port задан не один раз</translation>
    </message>
    <message>
        <source>--port needs a path</source>
        <translation>--port: укажите путь</translation>
    </message>
    <message>
        <source>--db-timeout %1: give the seconds a statement of the history may wait, 1 to %2</source>
        <translation>--db-timeout %1: укажите, сколько секунд запрос к журналу может ждать, от 1 до %2</translation>
    </message>
    <message>
        <source>unknown option %1 for collect</source>
        <translation>неизвестный параметр %1 для collect</translation>
    </message>
    <message>
        <source>give a date as YYYY-MM-DD</source>
        <translation>укажите дату как ГГГГ-ММ-ДД</translation>
    </message>
    <message>
        <source>give a time of day as HH:MM</source>
        <translation>укажите время суток как ЧЧ:ММ</translation>
    </message>
    <message>
        <source>give a whole number from 1 to %1</source>
        <translation>укажите целое число от 1 до %1</translation>
    </message>
    <message>
        <source>--fleet is missing</source>
        <translation>не задан --fleet</translation>
    </message>
    <message>
        <source>--since %1: the day is still to come</source>
        <translation>--since %1: этот день ещё не наступил</translation>
    </message>
    <message>
        <source>give a whole number from 1 to 20</source>
        <translation>укажите целое число от 1 до 20</translation>
    </message>
    <message>
        <source>give the seconds, a whole number from 0 to 3600</source>
        <translation>укажите секунды, целое число от 0 до 3600</translation>
    </message>
    <message>
        <source>give the seconds, a whole number from 4 to 3600</source>
        <translation>укажите секунды, целое число от 4 до 3600</translation>
    </message>
    <message>
        <source>give the seconds to wait for a connection (such as 10, 2.5, 500ms, 1min), 100ms to 10min</source>
        <translation>укажите, сколько секунд ждать соединения (например, 10, 2.5, 500ms, 1min), от 100ms до 10min</translation>
    </message>
    <message>
        <source>give how many connections one endpoint takes at once, 1 to 16</source>
        <translation>укажите, сколько соединений одна точка принимает сразу, от 1 до 16</translation>
    </message>
    <message>
        <source>give [ADDRESS:]PORT, such as 4059 or 127.0.0.1:4059 ([::1]:4059 for IPv6)</source>
        <translation>укажите [АДРЕС:]ПОРТ, например 4059 или 127.0.0.1:4059 ([::1]:4059 для IPv6)</translation>
    </message>
    <message>
        <source>give a regular expression (%1)</source>
        <translation>укажите регулярное выражение (%1)</translation>
    </message>
    <message>
        <source>empty</source>
        <translation>пусто</translation>
    </message>
    <message>
        <source>give the heartbeat&apos;s bytes as hex, such as fe01fe, at most %1 bytes</source>
        <translation>укажите байты «сердцебиения» в шестнадцатеричном виде, например fe01fe, не больше %1 байт</translation>
    </message>
    <message>
        <source>give a duration such as 30s, 10min (or 10m), 1m30s or 1h (1 s to 24 h)</source>
        <translation>укажите длительность, например 30s, 10min (или 10m), 1m30s или 1h (от 1 с до 24 ч)</translation>
    </message>
    <message>
        <source>give how many connections at once, 1 to 100000</source>
        <translation>укажите, сколько соединений сразу, от 1 до 100000</translation>
    </message>
    <message>
        <source>--serial needs the meter&apos;s serial number</source>
        <translation>--serial: укажите серийный номер счётчика</translation>
    </message>
    <message>
        <source>--port modem-id:%1 needs --listen [ADDRESS:]PORT</source>
        <translation>--port modem-id:%1 требует --listen [АДРЕС:]ПОРТ</translation>
    </message>
    <message>
        <source>--listen needs a --port modem-id:ID to wait for</source>
        <translation>--listen требует --port modem-id:ID, которого ждать</translation>
    </message>
    <message>
        <source>meter &quot;%1&quot;: port modem-id:%2 needs --listen [ADDRESS:]PORT</source>
        <translation>счётчик &quot;%1&quot;: порт modem-id:%2 требует --listen [АДРЕС:]ПОРТ</translation>
    </message>
    <message>
        <source>--listen needs a meter whose port is modem-id:ID to wait for</source>
        <translation>--listen требует счётчика с портом modem-id:ID, которого ждать</translation>
    </message>
    <message>
        <source>%1 goes with --listen</source>
        <translation>%1 задаётся только с --listen</translation>
    </message>
    <message>
        <source>--serial names one meter: give one --port and one address in --addresses</source>
        <translation>--serial называет один счётчик: укажите один --port и один адрес в --addresses</translation>
    </message>
    <message>
        <source>--phonebook does not go with --listen: a modem that calls in is not dialled</source>
        <translation>--phonebook несовместим с --listen: модем, который звонит сам, не набирается</translation>
    </message>
</context>
</TS>
