// The script of qordata's HTML reports: sorts and filters the record tables,
// draws the plots with uPlot, and switches the settings table to SI units.
// Each plot keeps, once drawn, how many of its points fell inside its axes
// (data-drawn) beside how many it has (data-points).
(function () {
  'use strict';

  var palette = ['#1f77b4', '#d62728', '#2ca02c', '#9467bd', '#ff7f0e', '#17becf', '#8c564b', '#e377c2',
                 '#7f7f7f', '#bcbd22'];

  function cellValue(row, column) {
    var text = row.cells[column] ? row.cells[column].textContent : '';
    var number = Number(text);
    return text !== '' && !isNaN(number) ? number : text;
  }

  function sortBy(table, column, head) {
    var body = table.tBodies[0];
    var ascending = head.getAttribute('aria-sort') !== 'ascending';
    var rows = Array.prototype.slice.call(body.rows);
    rows.sort(function (a, b) {
      var x = cellValue(a, column), y = cellValue(b, column);
      var order = typeof x === typeof y ? (x < y ? -1 : x > y ? 1 : 0) : (typeof x === 'number' ? -1 : 1);
      return ascending ? order : -order;
    });
    rows.forEach(function (row) { body.appendChild(row); });
    Array.prototype.forEach.call(head.parentNode.cells, function (cell) { cell.removeAttribute('aria-sort'); });
    head.setAttribute('aria-sort', ascending ? 'ascending' : 'descending');
  }

  function setUpTable(table) {
    Array.prototype.forEach.call(table.tHead.rows[0].cells, function (head, column) {
      head.addEventListener('click', function () { sortBy(table, column, head); });
    });
    var filter = table.previousElementSibling;
    if (!filter || !filter.classList.contains('filter')) return;
    filter.addEventListener('input', function () {
      var wanted = filter.value.toLowerCase();
      Array.prototype.forEach.call(table.tBodies[0].rows, function (row) {
        row.hidden = wanted !== '' && row.textContent.toLowerCase().indexOf(wanted) < 0;
      });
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

  Array.prototype.forEach.call(document.querySelectorAll('table.sortable'), setUpTable);
  Array.prototype.forEach.call(document.querySelectorAll('div.plot'), drawPlot);
  Array.prototype.forEach.call(document.querySelectorAll('input.si-toggle'), setUpUnits);
})();
