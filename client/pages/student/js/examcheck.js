// Checks an exam description against the exam format (js/examformat.js,
// made at build time from the same definition the sample packages are
// checked against) and fills in the defaults of each kind of module.
(function () {
  'use strict';

  function isMedia(value) {
    if (typeof value !== 'string' || value === '' || value.charAt(0) === '/' ||
        value.indexOf('\\') >= 0 || value.indexOf(':') >= 0) {
      return false;
    }
    return value.split('/').every(function (part) { return part !== '' && part !== '.' && part !== '..'; });
  }

  function isWhole(value) {
    return typeof value === 'number' && Number.isInteger(value);
  }

  function checkValue(format, kind, value, where, problems, ids) {
    var limits = format.limits;
    var ok;
    switch (kind) {
      case 'text': ok = typeof value === 'string'; break;
      case 'integer': ok = isWhole(value); break;
      case 'number': ok = typeof value === 'number' && isFinite(value) && value >= 0; break;
      case 'seconds':
      case 'count': ok = isWhole(value) && value >= limits[kind][0] && value <= limits[kind][1]; break;
      case 'id':
        ok = typeof value === 'string' && new RegExp(limits.idPattern).test(value);
        if (ok && ids[value]) problems.push(where + ': the id ' + value + ' is used twice');
        ids[value] = true;
        break;
      case 'media': ok = isMedia(value); break;
      case 'kind': ok = typeof value === 'string' && Object.prototype.hasOwnProperty.call(format.kinds, value); break;
      case 'modules':
      case 'items':
        ok = Array.isArray(value) && value.length > 0 &&
             value.length <= limits[kind === 'modules' ? 'maxModules' : 'maxItems'];
        break;
      default: throw new Error('unknown value kind in the format: ' + kind);
    }
    if (!ok) problems.push(where + ': not a valid ' + kind);
  }

  function checkObject(format, shape, value, where, problems, ids) {
    if (value === null || typeof value !== 'object' || Array.isArray(value)) {
      problems.push(where + ': not an object');
      return false;
    }
    Object.keys(shape.required).forEach(function (key) {
      if (!(key in value)) problems.push(where + ': ' + key + ' is missing');
      else checkValue(format, shape.required[key], value[key], where + '.' + key, problems, ids);
    });
    Object.keys(shape.optional).forEach(function (key) {
      if (key in value) checkValue(format, shape.optional[key], value[key], where + '.' + key, problems, ids);
    });
    return true;
  }

  function checkNeeds(needs, holder, where, kindName, problems) {
    (needs || []).forEach(function (need) {
      if (!(need in holder)) problems.push(where + ': ' + need + ' is needed for ' + kindName);
    });
  }

  // The problems of an exam description, as texts; empty when it is valid.
  function checkExam(exam, format) {
    var problems = [];
    var ids = {};
    if (!checkObject(format, format.exam, exam, 'exam', problems, ids)) return problems;
    if (exam.formatVersion !== format.formatVersion) {
      problems.push('exam: formatVersion must be ' + format.formatVersion);
    }
    (Array.isArray(exam.modules) ? exam.modules : []).forEach(function (module, m) {
      var where = 'modules[' + m + ']';
      if (!checkObject(format, format.module, module, where, problems, ids)) return;
      var kind = format.kinds[module.kind] || {};
      checkNeeds(kind.moduleNeeds, module, where, module.kind, problems);
      (Array.isArray(module.items) ? module.items : []).forEach(function (item, i) {
        var itemWhere = where + '.items[' + i + ']';
        if (checkObject(format, format.item, item, itemWhere, problems, ids)) {
          checkNeeds(kind.itemNeeds, item, itemWhere, module.kind, problems);
        }
      });
    });
    return problems;
  }

  // A valid exam with every item's timing filled in from its module kind.
  function withDefaults(exam, format) {
    exam.modules.forEach(function (module) {
      var defaults = format.kinds[module.kind].defaults;
      module.kindName = format.kinds[module.kind].name;
      if (!('playTimes' in module)) module.playTimes = 1;
      module.items.forEach(function (item) {
        if (!('prepareSeconds' in item)) item.prepareSeconds = defaults.prepareSeconds;
        if (!('playTimes' in item)) item.playTimes = item.audio ? defaults.playTimes : 0;
      });
    });
    return exam;
  }

  window.LumovaExamCheck = {
    check: function (exam) { return checkExam(exam, window.LumovaExamFormat); },
    withDefaults: function (exam) { return withDefaults(exam, window.LumovaExamFormat); }
  };
})();
