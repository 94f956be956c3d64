// The script of qordata's HTML reports: draws the record tables from the data
// in the page, sorts and filters them, draws the plots with uPlot, and
// switches the settings table to SI units. Each plot keeps, once drawn, how
// many of its points fell inside its axes (data-drawn) beside how many it has
// (data-points).
(function () {
  'use strict';

  var palette = ['#1f77b4', '#d62728', '#2ca02c', '#9467bd', '#ff7f0e', '#17becf', '#8c564b', '#e377c2',
                 '#7f7f7f', '#bcbd22'];

  // A table this short is drawn whole; a longer one draws the rows in its view
  // and a few around them, so that a catalogue of 100,000 records opens as fast
  // as one of a hundred.
  var wholeUpTo = 200;
  var rowsAround = 20;

  // A double as the tool prints it: the shortest digits that read back the
  // same, in fixed or exponent form, whichever is shorter (fixed on a tie), the
  // exponent of two digits at least. The browser's own form differs, so the
  // page would show 1e-7 where the tool's listings say 1e-07.
  function doubleText(x) {
    if (!isFinite(x)) return isNaN(x) ? 'nan' : x > 0 ? 'inf' : '-inf';
    var parts = Math.abs(x).toExponential().split('e');
    var digits = parts[0].replace('.', ''), exponent = Number(parts[1]);
    var fixed;
    if (exponent < 0) {
      fixed = '0.' + '0'.repeat(-exponent - 1) + digits;
    } else if (digits.length <= exponent + 1) {
      // A whole number is written with all its digits, as it is, not padded with zeros.
      fixed = BigInt(Math.abs(x)).toString();
    } else {
      fixed = digits.slice(0, exponent + 1) + '.' + digits.slice(exponent + 1);
    }
    var power = String(Math.abs(exponent));
    var scientific = digits[0] + (digits.length > 1 ? '.' + digits.slice(1) : '') + 'e' +
        (exponent < 0 ? '-' : '+') + (power.length < 2 ? '0' + power : power);
    var sign = x < 0 || Object.is(x, -0) ? '-' : '';
    return sign + (fixed.length <= scientific.length ? fixed : scientific);
  }

  // A cell as the tool prints it: null (a value JSON cannot hold) as '-'.
  function cellText(table, row, column) {
    var value = table.rows[row][column];
    if (value === null || value === undefined) return '-';
    if (typeof value === 'number') return table.doubles[column] ? doubleText(value) : String(value);
    if (typeof value === 'boolean') return value ? 'yes' : 'no';
    return String(value);
  }

  // Numbers in order before texts, as the tool's listings sort.
  function compareCells(x, y) {
    if (x === null) x = '-';
    if (y === null) y = '-';
    if (typeof x !== typeof y) return typeof x === 'number' ? -1 : 1;
    return x < y ? -1 : x > y ? 1 : 0;
  }

  function spacerRow(table, height) {
    var row = document.createElement('tr');
    var cell = row.appendChild(document.createElement('td'));
    row.className = 'spacer';
    cell.colSpan = table.columns;
    cell.style.height = height + 'px';
    return row;
  }

  function recordRow(table, index) {
    var row = document.createElement('tr');
    if (index === table.target) row.className = 'target';
    for (var column = 0; column < table.columns; column++) {
      var cell = row.appendChild(document.createElement('td'));
      if (typeof table.rows[index][column] === 'number') cell.className = 'num';
      // Text goes in as text: a name holding markup shows it and runs none of it.
      cell.textContent = cellText(table, index, column);
    }
    return row;
  }

  // The rows of the view, between spacers as tall as the rows left out.
  function drawRows(table) {
    var count = table.shown.length, first = 0, last = count;
    if (!table.whole) {
      var top = Math.max(0, table.view.scrollTop - table.head.offsetHeight);
      first = Math.max(0, Math.min(count, Math.floor(top / table.rowHeight)) - rowsAround);
      // The view is no taller than the window, and shorter until its rows are drawn.
      var height = Math.max(table.view.clientHeight, window.innerHeight);
      last = Math.min(count, first + Math.ceil(height / table.rowHeight) + 2 * rowsAround);
    }
    var rows = document.createDocumentFragment();
    if (first > 0) rows.appendChild(spacerRow(table, first * table.rowHeight));
    for (var i = first; i < last; i++) rows.appendChild(recordRow(table, table.shown[i]));
    if (last < count) rows.appendChild(spacerRow(table, (count - last) * table.rowHeight));
    table.body.textContent = '';
    table.body.appendChild(rows);
  }

  function rowText(table, index) {
    if (!table.texts[index]) {
      var cells = [];
      for (var column = 0; column < table.columns; column++) cells.push(cellText(table, index, column));
      table.texts[index] = cells.join('\n').toLowerCase();
    }
    return table.texts[index];
  }

  function applyFilter(table) {
    var wanted = table.filter.value.toLowerCase();
    table.shown = wanted === '' ? table.order.slice()
                                : table.order.filter(function (i) { return rowText(table, i).indexOf(wanted) >= 0; });
    table.view.scrollTop = 0;
    drawRows(table);
  }

  function sortBy(table, column, head) {
    var ascending = head.getAttribute('aria-sort') !== 'ascending';
    table.order.sort(function (a, b) {
      var order = compareCells(table.rows[a][column], table.rows[b][column]);
      return ascending ? order : -order;
    });
    Array.prototype.forEach.call(head.parentNode.cells, function (cell) { cell.removeAttribute('aria-sort'); });
    head.setAttribute('aria-sort', ascending ? 'ascending' : 'descending');
    applyFilter(table);
  }

  function setUpTable(holder) {
    var data = JSON.parse(holder.querySelector('script').textContent);
    var element = holder.querySelector('table');
    var table = {
      rows: data.rows, doubles: data.doubles, columns: data.doubles.length,
      order: data.rows.map(function (row, i) { return i; }), texts: [], target: -1,
      anchor: holder.getAttribute('data-anchor'), keys: Number(holder.getAttribute('data-keys')),
      filter: holder.querySelector('input.filter'), view: holder.querySelector('div.view'),
      head: element.tHead, body: element.tBodies[0], whole: data.rows.length <= wholeUpTo, rowHeight: 0
    };
    table.shown = table.order.slice();
    if (!table.whole) {
      table.view.classList.add('scrolling');
      // Every row is as tall as the first one drawn: the rows left out are
      // counted in that height, which the styles keep fixed (one line a cell).
      table.body.appendChild(recordRow(table, 0));
      table.rowHeight = table.body.rows[0].getBoundingClientRect().height || 20;
      var pending = false;
      table.view.addEventListener('scroll', function () {
        if (pending) return;
        pending = true;
        requestAnimationFrame(function () { pending = false; drawRows(table); });
      });
    }
    Array.prototype.forEach.call(table.head.rows[0].cells, function (head, column) {
      head.addEventListener('click', function () { sortBy(table, column, head); });
    });
    table.filter.addEventListener('input', function () { applyFilter(table); });
    drawRows(table);
    return table;
  }

  function anchorOf(table, index) {
    var key = [];
    for (var column = 0; column < table.keys; column++) key.push(cellText(table, index, column));
    return table.anchor + '-' + key.join('-');
  }

  function rowOf(table, wanted) {
    if (!table.anchor || wanted.indexOf(table.anchor + '-') !== 0) return -1;
    for (var index = 0; index < table.rows.length; index++) {
      if (anchorOf(table, index) === wanted) return index;
    }
    return -1;
  }

  // A link to "#<anchor>-<key>" scrolls its table to the record and draws it,
  // marked, even where the filter hid it or it lies far below the view; the
  // row an earlier link marked is marked no more.
  function reachRow(tables) {
    var wanted;
    try {
      wanted = decodeURIComponent(location.hash.slice(1));
    } catch (malformed) {
      wanted = '';  // no row has a name that is not text
    }
    tables.forEach(function (table) {
      var index = rowOf(table, wanted);
      if (index < 0 && table.target < 0) return;
      table.target = index;
      if (index < 0) {
        drawRows(table);
        return;
      }
      if (table.shown.indexOf(index) < 0) table.filter.value = '';
      applyFilter(table);
      if (!table.whole) {
        table.view.scrollTop = table.shown.indexOf(index) * table.rowHeight;
        drawRows(table);
      }
      table.body.querySelector('tr.target').scrollIntoView({block: 'center'});
    });
  }

  // uPlot wants one x column shared by every series. Each point gets a column
  // of its own, in x order, where only its series has a value (the lines span
  // the gaps), so that no point is lost where two share an x, as the two ends
  // of a step do.
  function alignedData(chart) {
    var all = chart.series.concat(chart.marks);
    var columns = [];
    all.forEach(function (s, i) {
      s.points.forEach(function (p) { columns.push({x: p[0], y: p[1], series: i}); });
    });
    columns.sort(function (a, b) { return a.x - b.x; });
    var data = [columns.map(function (c) { return c.x; })];
    all.forEach(function (s, i) {
      data.push(columns.map(function (c) { return c.series === i ? c.y : null; }));
    });
    return data;
  }

  function seriesOptions(chart) {
    var options = [{label: chart.x}];
    chart.series.forEach(function (s, i) {
      var colour = palette[i % palette.length];
      options.push({label: s.label, stroke: colour, width: chart.lines ? 1.5 : 0, spanGaps: true,
                    paths: chart.lines ? undefined : function () { return null; },
                    points: {show: true, size: chart.lines ? 5 : 6, stroke: colour, fill: colour}});
    });
    chart.marks.forEach(function (m) {
      options.push({label: m.label, stroke: '#000', width: 0, paths: function () { return null; },
                    points: {show: true, size: 14, width: 3, stroke: '#000', fill: '#ffeb3b'}});
    });
    return options;
  }

  function countDrawn(u) {
    var drawn = 0, xs = u.data[0], sx = u.scales.x;
    for (var i = 1; i < u.data.length; i++) {
      var sy = u.scales[u.series[i].scale];
      for (var j = 0; j < xs.length; j++) {
        var y = u.data[i][j];
        if (y != null && xs[j] >= sx.min && xs[j] <= sx.max && y >= sy.min && y <= sy.max) drawn++;
      }
    }
    return drawn;
  }

  function drawPlot(holder) {
    var chart = JSON.parse(holder.querySelector('script').textContent);
    var points = chart.series.concat(chart.marks).reduce(function (n, s) { return n + s.points.length; }, 0);
    holder.setAttribute('data-points', points);
    var width = Math.max(360, Math.min(holder.clientWidth || 900, 1100));
    var options = {
      title: chart.title, width: width, height: 360, mode: 1,
      scales: {x: {time: false}},
      axes: [{label: chart.x}, {label: chart.y}],
      series: seriesOptions(chart),
      hooks: {draw: [function (u) { holder.setAttribute('data-drawn', countDrawn(u)); }]}
    };
    new uPlot(options, alignedData(chart), holder);
  }

  function setUpUnits(toggle) {
    toggle.addEventListener('change', function () { document.body.classList.toggle('si', toggle.checked); });
  }

  var tables = Array.prototype.map.call(document.querySelectorAll('div.data-table'), setUpTable);
  Array.prototype.forEach.call(document.querySelectorAll('div.plot'), drawPlot);
  Array.prototype.forEach.call(document.querySelectorAll('input.si-toggle'), setUpUnits);
  // Once the plots above the tables took their height, so that the row stays in view.
  if (location.hash) reachRow(tables);
  window.addEventListener('hashchange', function () { reachRow(tables); });
  // A second click on a link already followed changes no address, yet should
  // bring the row back into view.
  document.addEventListener('click', function (event) {
    var link = event.target.closest && event.target.closest('a[href^="#"]');
    if (link && link.hash === location.hash) reachRow(tables);
  });
})();
