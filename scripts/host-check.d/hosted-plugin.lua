-- One of our plug-ins on a track of an Ardour session: the values Ardour's own controls show for
-- its parameters, and the values the plug-in itself holds, read from the state it saves for Ardour.
local saved = require ("saved-plugin-state")

local hosted = {}

hosted.track_name = "Check"

-- A value is taken as shown when it lies within this share of the parameter's range: a tenth of
-- the amounts' 0.001 step, far above float rounding.
local tolerance = 1e-4

local plugin_types = { vst3 = ARDOUR.PluginType.VST3, lv2 = ARDOUR.PluginType.LV2 }

function hosted.find_plugin_info (format, name)
	for info in ARDOUR.LuaAPI.list_plugins ():iter () do
		if info.type == plugin_types[format] and info.name == name then
			return info
		end
	end
	return nil
end

function hosted.add_to_new_track (info)
	local tracks = Session:new_audio_track (2, 2, nil, 1, hosted.track_name,
		ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
	local processor = ARDOUR.LuaAPI.new_plugin (Session, info.unique_id, info.type, "")
	assert (not processor:isnil (), "Ardour could not instantiate " .. info.name)
	assert (tracks:front ():add_processor_by_index (processor, 0, nil, true) == 0,
		"Ardour could not add " .. info.name .. " to a track")
	return processor:to_insert ()
end

function hosted.insert_on_check_track ()
	local route = Session:route_by_name (hosted.track_name)
	assert (not route:isnil (), "the reopened session has no track " .. hosted.track_name)
	local processor = route:nth_plugin (0)
	assert (not processor:isnil (), "the reopened session's track has lost its plug-in")
	return processor:to_insert ()
end

-- Ardour keeps a VST3's parameters as the plug-in's normalised values (0..1) and an LV2's as the
-- plug-in's own units. A VST3's parameters and an LV2's control ports are Ardour's numbered
-- parameters, found by their names; an LV2's patch properties are controls of their own, named
-- "property-<plugin uri>:<id>".
local function numbered_controls (insert, parameters, controls)
	local plugin = insert:plugin (0)
	local automatable = insert:to_automatable ()
	local id_of_label = {}
	for _, parameter in ipairs (parameters) do
		id_of_label[parameter.label] = parameter.id
	end
	for index = 0, plugin:parameter_count () - 1 do
		local id = id_of_label[plugin:parameter_label (index)]
		if id and not controls[id] then
			local control = automatable:automation_control (
				Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, index), false)
			if not control:isnil () then
				controls[id] = control
			end
		end
	end
end

local function property_controls (insert, controls)
	local automatable = insert:to_automatable ()
	for parameter in automatable:all_automatable_params ():iter () do
		local control = automatable:automation_control (parameter, false)
		local id = control:name ():match ("^property%-.*:([%w_]+)$")
		if id then
			controls[id] = control
		end
	end
end

local function controls_by_id (insert, format, parameters)
	local controls = {}
	if format == "lv2" then
		property_controls (insert, controls)
	end
	numbered_controls (insert, parameters, controls)
	return controls
end

-- The framework maps a parameter's units to 0..1 as ((v - min) / (max - min)) ^ skew. The skew is
-- the one figure neither the VST3 nor the LV2 description states; the default, given in both
-- forms, pins it down wherever it lies inside the range.
local function skew_of (parameter, control)
	local proportion = (parameter.default - parameter.min) / (parameter.max - parameter.min)
	local normalised = control:normal ()
	if proportion <= 0 or proportion >= 1 or normalised <= 0 or normalised >= 1 then
		return 1
	end
	return math.log (normalised) / math.log (proportion)
end

local function normalised_of (parameter, value)
	local proportion = (value - parameter.min) / (parameter.max - parameter.min)
	proportion = math.max (0, math.min (1, proportion))
	return proportion ^ parameter.skew
end

local function value_of_normalised (parameter, normalised)
	return parameter.min + (parameter.max - parameter.min) * normalised ^ (1 / parameter.skew)
end

-- The plug-in as Ardour shows it: each parameter with the control Ardour keeps for it.
function hosted.view (insert, format, parameters)
	local controls = controls_by_id (insert, format, parameters)
	local view = { format = format, parameters = {}, controls = controls }
	for _, parameter in ipairs (parameters) do
		local entry = setmetatable ({ skew = 1 }, { __index = parameter })
		if format == "vst3" and controls[parameter.id] then
			entry.skew = skew_of (parameter, controls[parameter.id])
		end
		view.parameters[#view.parameters + 1] = entry
	end
	return view
end

-- A value of Ardour's control for the parameter, in the parameter's own units.
function hosted.in_units (view, parameter, control_value)
	if view.format == "vst3" then
		return value_of_normalised (parameter, control_value)
	end
	return control_value
end

-- What Ardour's control for the parameter shows, in the parameter's own units.
function hosted.shown_value (view, parameter)
	local control = view.controls[parameter.id]
	if not control then
		return nil
	end
	return hosted.in_units (view, parameter, control:get_value ())
end

function hosted.same_value (parameter, a, b)
	return math.abs (normalised_of (parameter, a) - normalised_of (parameter, b)) <= tolerance
end

-- Three decimals at most, trailing zeros dropped: the presets' figures as written, and float
-- dust (a normalised 0.5 read back as 1.9e-06 dB) shown as the 0 it is.
local function figure (value)
	local text = string.format ("%.3f", value):gsub ("0+$", ""):gsub ("%.$", "")
	return text == "-0" and "0" or text
end

-- "id actual!=expected" for each parameter whose value, as value_of gives it, disagrees with the
-- expected values; one value_of has nothing for is named with the reason.
local function mismatches (parameters, value_of, expected, reason_for_none)
	local found = {}
	for _, parameter in ipairs (parameters) do
		local want = expected[parameter.id]
		if want ~= nil then
			local actual = value_of (parameter)
			if actual == nil then
				found[#found + 1] = parameter.id .. " " .. reason_for_none
			elseif not hosted.same_value (parameter, actual, want) then
				found[#found + 1] = parameter.id .. " " .. figure (actual) .. "!=" .. figure (want)
			end
		end
	end
	return found
end

-- "id shown!=expected" for each parameter whose control in Ardour disagrees with the expected values.
function hosted.shown_mismatches (view, expected)
	return mismatches (view.parameters, function (parameter)
		return hosted.shown_value (view, parameter)
	end, expected, "has no control in Ardour")
end

-- What the plug-in holds right now: Ardour saves the session, which has the plug-in save its
-- state there. The saved session is the one a reopen loads, so this is what it would restore.
function hosted.held_values (format)
	assert (Session:save_state ("", false, false, false, false, false) == 0, "Ardour could not save the session")
	return saved.plugin_values ((Session:path ():gsub ("/$", "")), Session:snap_name (), format)
end

-- "id held!=expected" for each parameter the plug-in holds otherwise than expected, or why its
-- state could not be read.
function hosted.held_mismatches (view, expected)
	local held, why_not = hosted.held_values (view.format)
	if not held then
		return { "its state could not be read: " .. why_not }
	end
	return mismatches (view.parameters, function (parameter)
		return held[parameter.id]
	end, expected, "is not in its state")
end

-- Every parameter's shown value as "id=value,id=value", to carry across sessions in a job file.
function hosted.shown_values_text (view)
	local pairs_shown = {}
	for _, parameter in ipairs (view.parameters) do
		local shown = hosted.shown_value (view, parameter)
		if shown ~= nil then
			pairs_shown[#pairs_shown + 1] = parameter.id .. "=" .. string.format ("%.9g", shown)
		end
	end
	return table.concat (pairs_shown, ",")
end

function hosted.values_of_text (text)
	local values = {}
	for id, value in (text or ""):gmatch ("([%w_]+)=([^,]+)") do
		values[id] = tonumber (value)
	end
	return values
end

function hosted.parameter (view, id)
	for _, parameter in ipairs (view.parameters) do
		if parameter.id == id then
			return parameter
		end
	end
	return nil
end

hosted.figure = figure

-- One side of a check, what Ardour shows or what the plug-in holds: "OK" or its mismatches.
function hosted.verdict (mismatches)
	return #mismatches == 0 and "OK" or table.concat (mismatches, ", ")
end

-- Plays from the start until the playhead is past the given second of the session, waiting on
-- the playhead rather than the clock: a dummy backend in a loaded machine runs slower than time.
-- Gives up after ten seconds of the clock.
function hosted.roll_from_start_past (seconds)
	Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
	sleep (0.1)
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	local target = seconds * Session:nominal_sample_rate ()
	for _ = 1, 100 do
		sleep (0.1)
		if Session:transport_sample () > target then
			break
		end
	end
	hosted.settle ()
end

function hosted.stop_rolling ()
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	sleep (0.1)
end

-- Lets the engine run a few cycles, so notifications a plug-in sends from its processing reach
-- Ardour's controls before they are read.
function hosted.settle ()
	ARDOUR.LuaAPI.wait_for_process_callback (8, 1000)
end

return hosted
