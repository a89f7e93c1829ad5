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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reads without the window (no display needed):

  qlm-stat read --port PATH (--day YYYY-MM-DD[Thh] | --month YYYY-MM[-DD])
                [--address N] [--link direct|gprs|PHONE] [--reverse] [--wait-ms MS]
                [--verify] [--redial N] [--quiet | --verbose]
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

  qlm-stat batch --port PATH [--port PATH ...] (--day ... | --month ...) --out DIR
                 (--addresses LIST | --phonebook [FILE]) [--reverse] [--resume]
                 [--format csv|xlsx] [--csv-dialect rfc4180|ru]
                 [--database URI | --no-history] [--db-timeout S]
                 [--wait-ms MS] [--verify] [--redial N] [--quiet | --verbose]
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
      --wait-ms MS, --verify, --redial N, --quiet, --verbose  as for read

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
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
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
</context>
</TS>
